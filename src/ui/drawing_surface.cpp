// SPDX-License-Identifier: MIT
#include "ui/drawing_surface.h"

#include <QPoint>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace ui {

TextLayouts::TextLayouts(const QFont& font) : font_(font), metrics_(font) {}

const TextLayouts::Text& TextLayouts::operator[](const QString& text) {
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), font_);
        const int width = metrics_.horizontalAdvance(text);
        // The bounding rectangle covers every pixel the text would cover drawn with its baseline
        // at the origin; laid out, the baseline is the ascent below the point.
        const QRect ink = metrics_.boundingRect(text).translated(0, metrics_.ascent()) |
                          QRect(0, 0, width, DrawingSurface::textBoxHeight);
        it = texts_.insert(text, Text{layout, width, ink});
    }
    return *it;
}

// Drawn with a margin as wide as a box is high around the box, on a background that is white or
// black: ink beyond the box shows as a difference between the two.
QImage TextLayouts::drawnOn(const Text& laidOut, QRgb around, QRgb fill, QRgb ink) const {
    constexpr int margin = DrawingSurface::textBoxHeight;
    QImage image(laidOut.width + 2 * margin, DrawingSurface::textBoxHeight + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(around);
    QPainter painter(&image);
    painter.fillRect(margin, margin, laidOut.width, DrawingSurface::textBoxHeight, QColor(fill));
    painter.setFont(font_);
    painter.setPen(QColor(ink));
    painter.drawStaticText(margin, margin, laidOut.layout);
    return image;
}

const QImage* TextLayouts::box(const QString& text, QRgb fill, QRgb ink) {
    const std::pair key(text, std::pair(fill, ink));
    auto it = boxes_.find(key);
    if (it == boxes_.end()) {
        const Text& laidOut = (*this)[text];
        const QImage onWhite = drawnOn(laidOut, qRgb(255, 255, 255), fill, ink);
        const QImage onBlack = drawnOn(laidOut, qRgb(0, 0, 0), fill, ink);
        const bool inkInside = laidOut.width > 0 && [&] {
            for (int y = 0; y < onWhite.height(); ++y) {
                for (int x = 0; x < onWhite.width(); ++x) {
                    const bool inBox = x >= DrawingSurface::textBoxHeight &&
                                       x < DrawingSurface::textBoxHeight + laidOut.width &&
                                       y >= DrawingSurface::textBoxHeight &&
                                       y < 2 * DrawingSurface::textBoxHeight;
                    if (!inBox && onWhite.pixel(x, y) != qRgb(255, 255, 255)) {
                        return false;
                    }
                    if (!inBox && onBlack.pixel(x, y) != qRgb(0, 0, 0)) {
                        return false;
                    }
                }
            }
            return true;
        }();
        it = boxes_.insert(key, inkInside
                                    ? onWhite.copy(DrawingSurface::textBoxHeight,
                                                   DrawingSurface::textBoxHeight, laidOut.width,
                                                   DrawingSurface::textBoxHeight)
                                    : QImage());
    }
    return it->isNull() ? nullptr : &*it;
}

DrawingSurface::DrawingSurface(QImage& picture, const QFont& font)
    : ownTexts_(std::in_place, font), texts_(*ownTexts_), picture_(picture), bits_(picture.bits()),
      bytesPerLine_(static_cast<std::size_t>(picture.bytesPerLine())), width_(picture.width()),
      height_(picture.height()) {
    requireRgb32(picture);
}

DrawingSurface::DrawingSurface(QImage& picture, TextLayouts& texts)
    : texts_(texts), picture_(picture), bits_(picture.bits()),
      bytesPerLine_(static_cast<std::size_t>(picture.bytesPerLine())), width_(picture.width()),
      height_(picture.height()) {
    requireRgb32(picture);
}

void DrawingSurface::requireRgb32(const QImage& picture) {
    if (picture.format() != QImage::Format_RGB32) {
        throw std::invalid_argument("the drawing surface draws on 32-bit RGB pictures only");
    }
}

// The painter draws the texts that are not copied and the slanted lines; everything else sets
// the picture's pixels directly: a chart's bars are 8 pixels wide, and the painter's cost for
// each call and each row would outweigh the pixels themselves. It is begun only when needed,
// which for a chart is never once its texts are kept.
QPainter& DrawingSurface::painter() {
    if (!painter_) {
        painter_.emplace(&picture_);
        painter_->setFont(texts_.font());
    }
    return *painter_;
}

QRgb* DrawingSurface::scanLine(int y) const {
    return reinterpret_cast<QRgb*>(bits_ + bytesPerLine_ * static_cast<std::size_t>(y));
}

// Fills x1 <= x <= x2, y1 <= y <= y2, cut to the picture; coordinates may lie far outside it.
void DrawingSurface::fillPixels(int x1, int y1, int x2, int y2, QRgb colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_ - 1);
    y2 = std::min(y2, height_ - 1);
    if (x1 > x2 || y1 > y2) {
        return;
    }
    const auto count = static_cast<std::size_t>(x2 - x1 + 1);
    QRgb* const first = scanLine(y1) + x1;
    std::fill_n(first, count, colour);
    copyDown(first, count, y2 - y1);
}

// Copies the run of pixels at first into the same columns of the given number of rows below.
// A run of 8 to 16 pixels (a bar is 10 wide) is held in a local copy and stored as two blocks of
// 8 that overlap in the middle, which the compiler makes a few vector stores a row; a copy of a
// length known only at run time would cost a call for each row.
void DrawingSurface::copyDown(QRgb* first, std::size_t count, int rows) const {
    const auto step = static_cast<std::ptrdiff_t>(bytesPerLine_ / sizeof(QRgb));
    QRgb* to = first;
    if (count >= 8 && count <= 16) {
        std::array<QRgb, 16> run{};
        std::copy_n(first, count, run.begin());
        const std::size_t tail = count - 8;
        for (int i = 0; i < rows; ++i) {
            to += step;
            std::memcpy(to, run.data(), 8 * sizeof(QRgb));
            std::memcpy(to + tail, run.data() + tail, 8 * sizeof(QRgb));
        }
        return;
    }
    for (int i = 0; i < rows; ++i) {
        to += step;
        if (count < 8) {
            std::copy_n(first, count, to);
        } else {
            std::memcpy(to, first, count * sizeof(QRgb));
        }
    }
}

void DrawingSurface::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 >= x2 || y1 >= y2) {
        return;
    }
    const int right = x2 - 1;
    const int bottom = y2 - 1;
    fillPixels(x1, y1, right, y1, pen_);
    fillPixels(x1, bottom, right, bottom, pen_);
    // The rows between: the outline at either end and the fill colour inside, drawn into the
    // first of them and copied into the others.
    const int top = std::max(y1 + 1, 0);
    const int last = std::min(bottom - 1, height_ - 1);
    const int from = std::max(x1, 0);
    const int to = std::min(right, width_ - 1);
    if (top > last || from > to) {
        return;
    }
    QRgb* const first = scanLine(top) + from;
    const auto count = static_cast<std::size_t>(to - from + 1);
    std::fill_n(first, count, fill_);
    if (x1 >= 0) {
        first[0] = pen_;
    }
    if (right < width_) {
        first[count - 1] = pen_;
    }
    copyDown(first, count, last - top);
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
        fillPixels(x0 < x ? x0 : x + 1, y, x0 < x ? x - 1 : x0, y, pen_);
        return;
    }
    if (x0 == x) {
        fillPixels(x, y0 < y ? y0 : y + 1, x, y0 < y ? y - 1 : y0, pen_);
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
    painter().setPen(QColor(pen_));
    painter().drawPoints(pixels);
}

// The laid-out text puts its baseline at the font's ascent below the point, as drawing the text
// at that baseline would.
QRect DrawingSurface::textOut(int x, int y, const QString& text) {
    if (const QImage* box = texts_.box(text, fill_, ink_)) {
        copyBox(*box, x, y);
        return {x, y, box->width(), textBoxHeight};
    }
    const TextLayouts::Text& laidOut = texts_[text];
    fillPixels(x, y, x + laidOut.width - 1, y + textBoxHeight - 1, fill_);
    painter().setPen(QColor(ink_));
    painter().drawStaticText(x, y, laidOut.layout);
    return laidOut.ink.translated(x, y);
}

// The box's rows that fall inside the picture, cut to it.
void DrawingSurface::copyBox(const QImage& box, int x, int y) {
    const int from = std::max(x, 0);
    const int to = std::min(x + box.width(), width_);
    if (from >= to) {
        return;
    }
    const auto count = static_cast<std::size_t>(to - from);
    for (int row = std::max(y, 0); row < std::min(y + box.height(), height_); ++row) {
        const auto* source = reinterpret_cast<const QRgb*>(box.constScanLine(row - y));
        std::memcpy(scanLine(row) + from, source + (from - x), count * sizeof(QRgb));
    }
}

} // namespace ui
