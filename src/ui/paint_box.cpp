#include "ui/paint_box.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <stdexcept>
#include <utility>

namespace ui {
namespace {

// The rows of the window's surface under the box, when the box can be drawn there pixel for
// pixel: a 32-bit image, unscaled, the box wholly inside it and all of it to be painted (nothing
// stacked above it). Otherwise a null image.
QImage surfaceUnder(QPainter& painter, const QSize& size) {
    QPaintDevice* const device = painter.paintEngine()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return {};
    }
    auto* const surface = static_cast<QImage*>(device);
    const QTransform placed = painter.deviceTransform();
    const QRect box(QPoint(qRound(placed.dx()), qRound(placed.dy())), size);
    const bool opaque32 = surface->format() == QImage::Format_RGB32 ||
                          surface->format() == QImage::Format_ARGB32 ||
                          surface->format() == QImage::Format_ARGB32_Premultiplied;
    if (!opaque32 || placed.type() > QTransform::TxTranslate ||
        surface->devicePixelRatio() != 1.0 || !surface->rect().contains(box) ||
        painter.paintEngine()->systemClip() != QRegion(box)) {
        return {};
    }
    const auto bytesPerLine = static_cast<qsizetype>(surface->bytesPerLine());
    uchar* const first = surface->bits() + bytesPerLine * box.y() + 4 * box.x();
    return QImage(first, box.width(), box.height(), bytesPerLine, QImage::Format_RGB32);
}

} // namespace

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::redraw(const std::function<void()>& draw) {
    if (size().isEmpty()) {
        return;
    }
    if (!texts_ || texts_->font() != font()) {
        texts_.emplace(font());
    }
    pendingDraw_ = &draw;
    {
        const auto done = qScopeGuard([this] { pendingDraw_ = nullptr; });
        repaint();
    }
    // A failure is carried out of the paint event, through which Qt cannot unwind, to the caller.
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}

DrawingSurface& PaintBox::canvas() {
    if (!canvas_) {
        throw std::logic_error("the paint box is drawn on only inside a redraw");
    }
    return *canvas_;
}

void PaintBox::drawOn(QImage& picture) {
    canvas_.emplace(picture, *texts_);
    try {
        (*pendingDraw_)();
    } catch (...) {
        failure_ = std::current_exception();
    }
    canvas_.reset();
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (pendingDraw_ == nullptr) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QImage surface = surfaceUnder(painter, size());
    if (!surface.isNull()) {
        painter.end();
        drawOn(surface);
        return;
    }
    // A scaled or partly covered box: drawn on a picture of its own for this redraw only.
    QImage picture(size(), QImage::Format_RGB32);
    drawOn(picture);
    painter.drawImage(0, 0, picture);
}

} // namespace ui
