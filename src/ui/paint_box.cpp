#include "ui/paint_box.h"

#include <QPainter>
#include <stdexcept>

namespace ui {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::redraw(const std::function<void()>& draw) {
    if (size().isEmpty()) {
        return;
    }
    if (picture_.size() != size()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
    }
    if (!texts_ || texts_->font() != font()) {
        texts_.emplace(font());
    }
    canvas_.emplace(picture_, *texts_);
    draw();
    canvas_.reset();
    showingRedraw_ = true;
    repaint();
    showingRedraw_ = false;
}

DrawingSurface& PaintBox::canvas() {
    if (!canvas_) {
        throw std::logic_error("the paint box is drawn on only inside a redraw");
    }
    return *canvas_;
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (showingRedraw_) {
        painter.drawImage(0, 0, picture_);
    } else {
        painter.fillRect(rect(), Qt::black);
    }
}

} // namespace ui
