#include "ui/drawing_surface.h"

#include <QFontMetrics>
#include <QPoint>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>

namespace ui {

DrawingSurface::DrawingSurface(QImage& picture, const QFont& font)
    : painter_(&picture), width_(picture.width()), height_(picture.height()) {
    painter_.setFont(font);
    painter_.setPen(Qt::black);
}

// Fills x1 <= x <= x2, y1 <= y <= y2, cut to the picture; coordinates may lie far outside it.
void DrawingSurface::fillPixels(int x1, int y1, int x2, int y2, const QColor& colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_ - 1);
    y2 = std::min(y2, height_ - 1);
    if (x1 <= x2 && y1 <= y2) {
        painter_.fillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour);
    }
}

void DrawingSurface::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 >= x2 || y1 >= y2) {
        return;
    }
    const int right = x2 - 1;
    const int bottom = y2 - 1;
    fillPixels(x1 + 1, y1 + 1, right - 1, bottom - 1, fill_);
    fillPixels(x1, y1, right, y1, Qt::black);
    fillPixels(x1, bottom, right, bottom, Qt::black);
    fillPixels(x1, y1, x1, bottom, Qt::black);
    fillPixels(right, y1, right, bottom, Qt::black);
}

void DrawingSurface::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void DrawingSurface::lineTo(int x, int y) {
    const int x0 = penX_;
    const int y0 = penY_;
    moveTo(x, y);
    if (y0 == y) {
        fillPixels(x0 < x ? x0 : x + 1, y, x0 < x ? x - 1 : x0, y, Qt::black);
        return;
    }
    if (x0 == x) {
        fillPixels(x, y0 < y ? y0 : y + 1, x, y0 < y ? y - 1 : y0, Qt::black);
        return;
    }
    // Bresenham from the first point, stopping before the last.
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    int error = dx + dy;
    QPolygon pixels;
    for (int px = x0, py = y0; px != x || py != y;) {
        pixels << QPoint(px, py);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += sx;
        }
        if (twice <= dx) {
            error += dx;
            py += sy;
        }
    }
    painter_.drawPoints(pixels);
}

void DrawingSurface::textOut(int x, int y, const QString& text) {
    const QFontMetrics metrics(painter_.font());
    fillPixels(x, y, x + metrics.horizontalAdvance(text) - 1, y + textBoxHeight - 1, fill_);
    painter_.drawText(x, y + metrics.ascent(), text);
}

} // namespace ui
