#include "ui/error_box.h"

#include "ui/application.h"

#include <QMessageBox>

namespace ui {

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, Application::title(), errorBoxText(message),
                    QMessageBox::Ok);
    box.exec();
}

} // namespace ui
