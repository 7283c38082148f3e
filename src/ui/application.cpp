#include "ui/application.h"

#include "ui/error_box.h"

#include <QFileInfo>
#include <exception>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showErrorBox(QString::fromUtf8(e.what()));
    }
    return true;
}

QString Application::title() {
    QString name = QFileInfo(applicationFilePath()).fileName();
    if (const auto dot = name.indexOf(u'.'); dot >= 0) {
        name.truncate(dot);
    }
    return name.left(1) + name.mid(1).toLower();
}

} // namespace ui
