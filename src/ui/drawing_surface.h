// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>

namespace ui {

// Texts in one font, each laid out and measured once: the chart draws the same few labels on
// every redraw, and laying a text out (shaping it) costs more than drawing it.
class TextLayouts {
public:
    explicit TextLayouts(const QFont& font);

    struct Text {
        QStaticText layout;
        int width; // the text's advance, as QFontMetrics gives it
        QRect ink; // the pixels it may cover, drawn at (0, 0), its box among them
    };

    const QFont& font() const { return font_; }
    const Text& operator[](const QString& text);
    // The text's box filled with the fill colour and the text drawn on it in the ink, when none
    // of the text's ink falls outside the box: such a box is the same wherever it is drawn, and
    // copying it costs less than drawing the text. Null otherwise.
    const QImage* box(const QString& text, QRgb fill, QRgb ink);

private:
    QImage drawnOn(const Text& laidOut, QRgb around, QRgb fill, QRgb ink) const;

    QFont font_;
    QFontMetrics metrics_;
    QHash<QString, Text> texts_;
    // A null image: the ink leaves the box.
    QHash<std::pair<QString, std::pair<QRgb, QRgb>>, QImage> boxes_;
};

// Drawing on a picture with the pixel rules of the chart: a solid 1-pixel pen (black unless told),
// a fill colour, rectangles covering x1..x2-1 and y1..y2-1, lines that leave out their last pixel,
// and opaque text (black unless told) whose box (text width by 13 rows) is filled first.
// Whatever falls outside the picture is clipped. Lives for one redraw, during which the picture
// is drawn on only through it.
class DrawingSurface {
public:
    // The picture is 32-bit RGB (QImage::Format_RGB32). The surface lays out its texts itself,
    // or keeps them in layouts its caller holds from one redraw to the next.
    DrawingSurface(QImage& picture, const QFont& font);
    DrawingSurface(QImage& picture, TextLayouts& texts);

    int width() const { return width_; }
    int height() const { return height_; }

    void setFill(const QColor& colour) { fill_ = colour.rgb(); }
    // The colour of every line and outline, and of the texts; for a whole redraw.
    void setPen(const QColor& colour) { pen_ = colour.rgb(); }
    void setTextColour(const QColor& colour) { ink_ = colour.rgb(); }
    // The outline with the pen, the inside with the fill colour; zero width or height draws
    // nothing.
    void rectangle(int x1, int y1, int x2, int y2);
    // The pen position, and a line from it to the given point, which becomes the new position.
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    // The text with its top-left corner at the point, on its box filled with the fill colour.
    // Returns the area whose pixels it may have changed.
    QRect textOut(int x, int y, const QString& text);
    // The pixels of row y, for drawing that stores whole rows.
    QRgb* scanLine(int y) const;

    static constexpr int textBoxHeight = 13;

private:
    static void requireRgb32(const QImage& picture);
    QPainter& painter();
    void fillPixels(int x1, int y1, int x2, int y2, QRgb colour);
    void copyDown(QRgb* first, std::size_t count, int rows) const;
    void copyBox(const QImage& box, int x, int y);

    std::optional<TextLayouts> ownTexts_;
    TextLayouts& texts_;
    QImage& picture_;
    std::optional<QPainter> painter_;
    uchar* bits_;
    std::size_t bytesPerLine_;
    int width_;
    int height_;
    QRgb fill_ = qRgb(255, 255, 255);
    QRgb pen_ = qRgb(0, 0, 0);
    QRgb ink_ = qRgb(0, 0, 0);
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace ui
