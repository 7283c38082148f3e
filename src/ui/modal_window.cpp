// SPDX-License-Identifier: MIT
#include "ui/modal_window.h"

#include "ui/window_font.h"

#include <QLabel>

namespace ui {

ModalWindow::ModalWindow(const QString& caption, Qt::WindowFlags flags)
    : SecondaryWindow(nullptr, flags) {
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    setFont(windowFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void ModalWindow::showModal() {
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
}

void ModalWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible && modalLoop_ != nullptr) {
        modalLoop_->exit();
    }
}

QLabel* ModalWindow::label(int left, int top, const QString& text) {
    auto* created = new QLabel(text, this);
    created->move(left, top);
    created->adjustSize();
    return created;
}

void ModalWindow::tabOrder(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (previous != nullptr) {
            setTabOrder(previous, control);
        }
        previous = control;
    }
}

} // namespace ui
