// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "report/wording.h"
#include "ui/error_box.h"
#include "ui/night_style.h"
#include "ui/screen_fit.h"
#include "ui/ticks_behind_input.h"
#include "ui/window_font.h"
#include "version/version.h"

#include <QFileInfo>
#include <exception>

namespace ui {

// Every window, the toolkit's own dialogs and menus too, in the one window font (widgets laid out
// before their window's font reaches them then load no other font), in the style that draws red
// alone by night, and placed on its screen. The observer reads the report's messages (the month
// window's, the hourly send's) in Russian, as every other.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setFont(windowFont(11));
    setStyle(new NightStyle);
    keepWindowsOnScreen(*this);
    report::setLanguage(report::Language::russian);
    setApplicationVersion(QString::fromLatin1(radiometeor::version));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (tickHeldBehindInput(receiver, event)) {
        return true;
    }
    // The handler may delete the event; its type names the handler for the error box.
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical("A handler's exception passed through the toolkit's event code: %s", e.what());
        reportFailure(receiver, type, QString::fromUtf8(e.what()));
        return true;
    }
}

QString Application::title() {
    return titleOf(applicationFilePath());
}

QString titleOf(const QString& programFile) {
    QString name = QFileInfo(programFile).fileName();
    if (const auto dot = name.indexOf(u'.'); dot >= 0) {
        name.truncate(dot);
    }
    return name.left(1) + name.mid(1).toLower();
}

} // namespace ui
