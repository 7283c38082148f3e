// SPDX-License-Identifier: MIT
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

// Whether no widget is stacked above the box anywhere over it: one that is not opaque paints
// over it after each of its paints, so its pixels would be painted again over the kept ones.
bool nothingAbove(const QWidget* box) {
    QRect area = box->rect();
    for (const QWidget* w = box; !w->isWindow() && w->parentWidget() != nullptr;
         w = w->parentWidget()) {
        area.translate(w->pos());
        const QObjectList& siblings = w->parentWidget()->children();
        for (auto it = siblings.begin() + siblings.indexOf(w) + 1; it != siblings.end(); ++it) {
            const auto* above = qobject_cast<const QWidget*>(*it);
            if (above != nullptr && !above->isWindow() && above->isVisible() &&
                above->geometry().intersects(area)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::redraw(const std::function<void()>& draw) {
    redrawWith(draw, std::nullopt);
}

void PaintBox::redraw(const std::function<void()>& draw, std::vector<std::int32_t> content) {
    redrawWith(draw, std::move(content));
}

void PaintBox::redrawWith(const std::function<void()>& draw,
                          std::optional<std::vector<std::int32_t>> content) {
    if (size().isEmpty()) {
        return;
    }
    if (!texts_ || texts_->font() != font()) {
        texts_.emplace(font());
        keptContent_.reset();
    }
    pendingDraw_ = &draw;
    pendingContent_ = std::move(content);
    {
        const auto done = qScopeGuard([this] {
            pendingDraw_ = nullptr;
            pendingContent_.reset();
        });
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
    // Whatever this paint leaves on the surface, it is the last redraw's pixels only where it
    // keeps them or draws them again below.
    std::optional<std::vector<std::int32_t>> kept = std::exchange(keptContent_, std::nullopt);
    if (pendingDraw_ == nullptr) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QImage surface = surfaceUnder(painter, size());
    if (!surface.isNull()) {
        painter.end();
        const bool same = kept && kept == pendingContent_ && keptAt_ == surface.constBits() &&
                          keptLineBytes_ == surface.bytesPerLine() && keptSize_ == size();
        if (!same) {
            drawOn(surface);
        }
        if (pendingContent_ && !failure_ && nothingAbove(this)) {
            keptContent_ = std::move(pendingContent_);
            keptAt_ = surface.constBits();
            keptLineBytes_ = surface.bytesPerLine();
            keptSize_ = size();
        }
        return;
    }
    // A scaled or partly covered box: drawn on a picture of its own for this redraw only.
    QImage picture(size(), QImage::Format_RGB32);
    drawOn(picture);
    painter.drawImage(0, 0, picture);
}

} // namespace ui
