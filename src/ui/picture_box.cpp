#include "ui/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureBox::PictureBox(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setFixedSize(image_.size());
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, image_);
}

void PictureBox::mousePressEvent(QMouseEvent*) {
    emit mouseDown();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) {
    emit mouseDown();
}

// Qt delivers every release to the widget that had the press; only the left button's is
// meant for the picture wherever the pointer is.
void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || rect().contains(event->position().toPoint())) {
        emit mouseUp();
    }
}

} // namespace ui
