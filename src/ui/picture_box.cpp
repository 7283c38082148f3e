// SPDX-License-Identifier: MIT
#include "ui/picture_box.h"

#include "ui/pointer_buttons.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureBox::PictureBox(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setFixedSize(image_.size());
}

void PictureBox::setImage(const QImage& image) {
    image_ = image;
    setFixedSize(image_.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, image_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    leftHeld_ = leftHeld_ || event->button() == Qt::LeftButton;
    emit mouseDown();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

// Qt delivers every release to the widget that had the press; only the left button's is
// meant for the picture wherever the pointer is.
void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftHeld_ = false;
    }
    if (event->button() == Qt::LeftButton || rect().contains(event->position().toPoint())) {
        emit mouseUp();
    }
}

void PictureBox::noticeRelease() {
    if (!leftHeld_) {
        return;
    }
    const auto buttons = reportedMouseButtons();
    if (buttons && !buttons->testFlag(Qt::LeftButton)) {
        leftHeld_ = false;
        emit mouseUp();
    }
}

} // namespace ui
