// SPDX-License-Identifier: MIT
#include "platform/locale_values.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/application.h"
#include "ui/qt_translations.h"
#include "version/version.h"

#include <cstdio>
#include <string_view>

namespace {

// --version and --help are answered before the toolkit starts, so they need no display; any
// other argument is left to Qt (-platform, -display, ...).
bool answeredCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            std::printf("radiometeor %s\n", radiometeor::version);
            return true;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs("Usage: radiometeor [--version | --help]\n\n"
                       "Counts radio meteor echoes in ten-minute slots while a mouse button is\n"
                       "held on the signal picture; writes the logs into the current folder.\n"
                       "See radiometeor(1).\n",
                       stdout);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredCommandLine(argc, argv)) {
        return 0;
    }
    ui::Application app(argc, argv);
    const auto qtTranslations = ui::installQtTranslations(QLocale::system());
    platform::setCurrentLocale(platform::userLocaleValues());
    TForm1 mainWindow; // Form1; its creation runs startObservation
    // Form2 and Form3, hidden until opened.
    TForm2 observatoryDialog;
    TForm3 portDialog;
    mainWindow.show();
    return ui::Application::exec();
}
