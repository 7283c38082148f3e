// SPDX-License-Identifier: MIT
#pragma once

#include "ui/drawing_surface.h"

#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>
#include <span>

namespace ui {

// Everything of the chart but its texts, stored in one pass of rows: the field (the whole
// picture in the field colour inside a frame in the pen colour), the axes (column axisLeft from the
// top down to the row above the baseline, and the baseline from axisLeft to the right edge), a grid
// line from axisLeft to the right edge every gridStep rows up from the baseline, and over all of
// them the bars: bar i is the rectangle from (axisLeft + barWidth * i, baseline - height) to
// (axisLeft + barWidth * (i + 1), baseline), a black outline with the bar colour inside, its
// height that of heights[i], cut at the top edge.
//
// The pixels are those of drawing the field, the axes, the lines and then the bars one after
// another, but each is stored once: a row is copied whole from the template of its kind, and the
// templates change only at the row where a bar begins. Drawn over a finished field, the bars
// would store most of the field a second time.
class ChartField {
public:
    struct Layout {
        int axisLeft;
        int belowAxis; // rows from the baseline to the bottom edge
        int barWidth;
        int gridStep;
        QRgb field;
        QRgb bar;
        QRgb pen; // the frame, the axes, the grid lines and the bars' outlines
    };

    ChartField(DrawingSurface& surface, const Layout& layout,
               std::span<const std::int32_t> heights);

    int baseline() const { return baseline_; }
    // Stores every row of the picture.
    void store() const;
    // Draws again the bars that meet the area, which has been drawn on since store(): the bars
    // lie over everything else.
    void cover(const QRect& area) const;

private:
    // The row of the top of bar i, above the picture for a bar cut at the top edge; the baseline
    // for a bar of no height.
    int top(std::size_t bar) const;
    int left(std::size_t bar) const { return layout_.axisLeft + layout_.barWidth * int(bar); }
    // Bar i's pixels in a row: all black on its top and bottom rows, else outline and inside.
    void drawBar(QRgb* row, std::size_t bar, bool edge) const;

    DrawingSurface& surface_;
    Layout layout_;
    std::span<const std::int32_t> heights_;
    int baseline_;
    // A bar's row on its top and bottom, and between them, for bars up to 16 pixels wide.
    std::array<QRgb, 16> edgeRow_;
    std::array<QRgb, 16> insideRow_;
};

} // namespace ui
