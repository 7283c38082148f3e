// SPDX-License-Identifier: MIT
#include "ui/error_box.h"

#include "ui/application.h"
#include "ui/caption_width.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <map>
#include <utility>

namespace ui {
namespace {

using HandlerKey = std::pair<const QObject*, QEvent::Type>;

struct ErrorBoxes {
    std::uint64_t failures = 0;
    bool boxOpen = false;
    // The message of each handler's last box, until the handler next completes.
    std::map<HandlerKey, QString> lastBox;
};

ErrorBoxes& errorBoxes() {
    static ErrorBoxes boxes;
    return boxes;
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, Application::title(), errorBoxText(message),
                    QMessageBox::Ok);
    // The box sizes itself to its layout's least width; a row of the caption's width widens it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(captionWidth(box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    errorBoxes().boxOpen = false;
}

// The box opens once the failed dispatch is over.
void showWhenDue(const QString& message) {
    errorBoxes().boxOpen = true;
    QMetaObject::invokeMethod(
        qApp, [message] { showErrorBox(message); }, Qt::QueuedConnection);
}

} // namespace

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

void reportFailure(const QObject* receiver, QEvent::Type type, const QString& message) {
    ErrorBoxes& boxes = errorBoxes();
    ++boxes.failures;
    const HandlerKey key{receiver, type};
    if (boxes.boxOpen) {
        return;
    }
    // The observer's own action shows its failure every time; only a timer repeats one unasked.
    if (type != QEvent::Timer) {
        showWhenDue(message);
        return;
    }
    const auto [last, inserted] = boxes.lastBox.try_emplace(key, message);
    if (!inserted) {
        if (last->second == message) {
            return;
        }
        last->second = message;
    } else {
        // A later object at the same address is another handler.
        QObject::connect(receiver, &QObject::destroyed, qApp,
                         [key] { errorBoxes().lastBox.erase(key); });
    }
    showWhenDue(message);
}

std::uint64_t failuresReported() {
    return errorBoxes().failures;
}

void handlerCompleted(const QObject* receiver, QEvent::Type type) {
    ErrorBoxes& boxes = errorBoxes();
    if (!boxes.lastBox.empty()) {
        boxes.lastBox.erase({receiver, type});
    }
}

} // namespace ui
