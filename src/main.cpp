#include "platform/locale_values.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/application.h"
#include "ui/error_box.h"
#include "ui/qt_translations.h"

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    const auto qtTranslations = ui::installQtTranslations(QLocale::system());
    ui::runHandler(&app, QEvent::None,
                   [] { platform::setCurrentLocale(platform::readLocaleValues("")); });
    TForm1 mainWindow; // Form1; its creation runs startObservation
    // Form2 and Form3, hidden until opened.
    TForm2 observatoryDialog;
    TForm3 portDialog;
    mainWindow.show();
    return ui::Application::exec();
}
