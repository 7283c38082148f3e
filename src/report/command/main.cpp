// SPDX-License-Identifier: MIT
#include "platform/locale_values.h"
#include "report/command/report.h"
#include "report/wording.h"

#include <QGuiApplication>
#include <clocale>
#include <iostream>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's platform start-up warns about the missing runtime folder of a desktop session, which a
// picture drawn offscreen never uses; its critical and fatal messages still go out.
void quietStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtHandler != nullptr) {
        qtHandler(type, context, message);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The picture is drawn without a screen; Qt sees none of our arguments.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    qtHandler = qInstallMessageHandler(quietStart);
    QGuiApplication application(qtArgc, argv);
    qInstallMessageHandler(qtHandler);
    // Qt sets the C library's locale from the environment; its messages stay English, as the
    // program's file errors are. The locale's time and number values are read apart from it; a
    // locale that is not installed gives the forms that apply without one, as in the program.
    std::setlocale(LC_ALL, "C");
    platform::setCurrentLocale(platform::userLocaleValues());
    report::setLanguage(report::environmentLanguage());
    return report::runReport({argv + 1, argv + argc}, std::cout, std::cerr);
}
