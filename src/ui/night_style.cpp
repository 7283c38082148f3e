// SPDX-License-Identifier: MIT
#include "ui/night_style.h"

#include "ui/deferred_icon.h"
#include "ui/view_colours.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace ui {
namespace {

// The brightest red a drawing of the style shows by night, the night's brightest text.
constexpr int brightest = 150;

// Red alone: a pixel whose green and blue are at most half its red is a shade the style made of
// the palette's reds, and keeps its red; any other (an icon's blue, a white glint) takes a dim
// red of its brightness. Premultiplied pixels keep their alpha as the upper bound of each part.
void toRed(QImage& layer) {
    for (int y = 0; y < layer.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb pixel = pixels[x];
            const int r = qRed(pixel);
            const int g = qGreen(pixel);
            const int b = qBlue(pixel);
            if (g == 0 && b == 0 && r <= brightest) {
                continue;
            }
            const int level = (2 * g <= r && 2 * b <= r) ? r : qGray(r, g, b) * brightest / 255;
            pixels[x] = qRgba(std::min(level, brightest), 0, 0, qAlpha(pixel));
        }
    }
}

// Where the painter can draw: the area, cut to the painter's clip and the part of its device
// being repainted, so that a large frame repainted in part takes a small layer.
QRect drawableArea(const QPainter& painter, const QRect& area) {
    QRect drawable = area;
    if (painter.hasClipping()) {
        drawable &= painter.clipBoundingRect().toAlignedRect();
    }
    const QPaintEngine* engine = painter.paintEngine();
    if (engine != nullptr && !engine->systemClip().isEmpty()) {
        bool invertible = false;
        const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
        if (invertible) {
            drawable &= toLogical.mapRect(engine->systemClip().boundingRect());
        }
    }
    return drawable;
}

// Runs the drawing into a layer over the area and shows the layer in red alone; by day, or
// where a layer cannot stand for the drawing, straight on the painter.
template <typename Draw> void drawInRed(QPainter* painter, const QRect& area, const Draw& draw) {
    if (!nightViewInForce() || painter == nullptr ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        draw(painter);
        return;
    }
    const QRect drawable = drawableArea(*painter, area);
    if (drawable.isEmpty()) {
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    QImage layer(drawable.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter inLayer(&layer);
        inLayer.translate(-drawable.topLeft());
        inLayer.setRenderHints(painter->renderHints());
        inLayer.setPen(painter->pen());
        inLayer.setBrush(painter->brush());
        inLayer.setBrushOrigin(painter->brushOrigin());
        inLayer.setFont(painter->font());
        inLayer.setBackground(painter->background());
        inLayer.setBackgroundMode(painter->backgroundMode());
        inLayer.setLayoutDirection(painter->layoutDirection());
        inLayer.setOpacity(painter->opacity());
        draw(&inLayer);
    }
    toRed(layer);
    painter->drawImage(drawable.topLeft(), layer);
}

} // namespace

NightStyle::NightStyle() = default;

void NightStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    drawInRed(painter, option->rect,
              [&](QPainter* on) { QProxyStyle::drawPrimitive(element, option, on, widget); });
}

void NightStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    drawInRed(painter, option->rect,
              [&](QPainter* on) { QProxyStyle::drawControl(element, option, on, widget); });
}

void NightStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    drawInRed(painter, option->rect,
              [&](QPainter* on) { QProxyStyle::drawComplexControl(control, option, on, widget); });
}

void NightStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment,
                                const QPixmap& pixmap) const {
    if (!nightViewInForce() || pixmap.isNull()) {
        QProxyStyle::drawItemPixmap(painter, rect, alignment, pixmap);
        return;
    }
    QPixmap shown = QPixmap::fromImage(inNightStyle(pixmap.toImage()));
    shown.setDevicePixelRatio(pixmap.devicePixelRatio());
    QProxyStyle::drawItemPixmap(painter, rect, alignment, shown);
}

QIcon NightStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                               const QWidget* widget) const {
    const bool overflow = standardIcon == SP_ToolBarHorizontalExtensionButton ||
                          standardIcon == SP_ToolBarVerticalExtensionButton;
    if (!overflow || option != nullptr) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    return deferredIcon(
        [standardIcon, base = QPointer<QStyle>(baseStyle()), on = QPointer<const QWidget>(widget)] {
            // The application's style when this one has gone with its base.
            const QStyle* style = base ? base.data() : QApplication::style();
            return style->standardIcon(standardIcon, nullptr, on.data());
        });
}

QImage inNightStyle(const QImage& picture) {
    if (!nightViewInForce()) {
        return picture;
    }
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    toRed(shown);
    return shown;
}

} // namespace ui
