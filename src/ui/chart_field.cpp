// SPDX-License-Identifier: MIT
#include "ui/chart_field.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {
namespace {

// A whole row of the window's surface, stored 16 bytes at a time on 16-byte boundaries. The
// library's copy takes the processor's widest registers for a row of this length; under an X
// server, a program storing its rows that way took a fifth more processor time at rest than one
// storing them 16 bytes at a time, though the time of the stores alone was about the same.
void storeRow(QRgb* to, const QRgb* from, std::size_t count) {
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < count && reinterpret_cast<std::uintptr_t>(to + i) % 16 != 0; ++i) {
        to[i] = from[i];
    }
    for (; i + 4 <= count; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(to + i),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    for (; i < count; ++i) {
        to[i] = from[i];
    }
#else
    std::memcpy(to, from, count * sizeof(QRgb));
#endif
}

} // namespace

ChartField::ChartField(DrawingSurface& surface, const Layout& layout,
                       std::span<const std::int32_t> heights)
    : surface_(surface), layout_(layout), heights_(heights),
      baseline_(surface.height() - layout.belowAxis) {
    edgeRow_.fill(layout.pen);
    insideRow_.fill(layout.bar);
    insideRow_[0] = layout.pen;
    if (layout.barWidth >= 1 && layout.barWidth <= 16) {
        insideRow_[static_cast<std::size_t>(layout.barWidth - 1)] = layout.pen;
    }
}

// A bar taller than the baseline is cut at the top edge; the clamp only keeps its top computable.
int ChartField::top(std::size_t bar) const {
    return baseline_ - std::min(std::max(heights_[bar], 0), baseline_ + 1);
}

void ChartField::drawBar(QRgb* row, std::size_t bar, bool edge) const {
    const int x1 = left(bar);
    const int x2 = std::min(x1 + layout_.barWidth, surface_.width());
    if (x1 >= x2) {
        return;
    }
    QRgb* const to = row + x1;
    const auto count = static_cast<std::size_t>(x2 - x1);
    // A whole bar of 8 to 16 pixels is two stores of 8 from its row's pattern, which overlap
    // in the middle: a copy of a length known only at run time would be a call.
    if (count == static_cast<std::size_t>(layout_.barWidth) && count >= 8 && count <= 16) {
        const QRgb* const from = edge ? edgeRow_.data() : insideRow_.data();
        std::memcpy(to, from, 8 * sizeof(QRgb));
        std::memcpy(to + count - 8, from + count - 8, 8 * sizeof(QRgb));
        return;
    }
    std::fill(to, to + count, edge ? layout_.pen : layout_.bar);
    to[0] = layout_.pen;
    if (x1 + layout_.barWidth == x2) {
        to[count - 1] = layout_.pen;
    }
}

void ChartField::store() const {
    const int width = surface_.width();
    const int height = surface_.height();
    if (width <= 0 || height <= 0) {
        return;
    }
    const auto w = static_cast<std::size_t>(width);
    const int lineFrom = std::min(layout_.axisLeft, width);

    // The kinds of row: the frame's top and bottom; between them, below the baseline, the field
    // inside the frame; above it the same with the axis; a grid line, the baseline among them. The
    // last two take the bars as they begin, and the baseline's line is kept apart from them.
    std::vector<QRgb> templates(5 * w);
    QRgb* const frame = templates.data();
    QRgb* const plain = frame + w;
    QRgb* const axis = plain + w;
    QRgb* const line = axis + w;
    QRgb* const gridWithBars = line + w;
    std::fill_n(frame, w, layout_.pen);
    std::fill_n(plain, w, layout_.field);
    plain[0] = layout_.pen;
    plain[w - 1] = layout_.pen;
    std::copy_n(plain, w, axis);
    if (layout_.axisLeft < width) {
        axis[layout_.axisLeft] = layout_.pen;
    }
    std::copy_n(plain, w, line);
    std::fill(line + lineFrom, line + width, layout_.pen);
    std::copy_n(line, w, gridWithBars);

    // Bars by the row they begin on, in the picture.
    const int barRows = std::clamp(baseline_, 0, height);
    std::vector<int> firstFrom(static_cast<std::size_t>(barRows), -1);
    std::vector<int> next(heights_.size(), -1);
    std::vector<int> tops(heights_.size());
    for (std::size_t i = heights_.size(); i-- > 0;) {
        tops[i] = top(i);
        const int from = std::max(tops[i], 0);
        if (from < barRows && left(i) < width) {
            next[i] = std::exchange(firstFrom[static_cast<std::size_t>(from)], static_cast<int>(i));
        }
    }

    for (int y = 0; y < height; ++y) {
        const bool gridRow = y <= baseline_ && (baseline_ - y) % layout_.gridStep == 0;
        const QRgb* from = y == 0 || y == height - 1 ? frame
                           : y == baseline_          ? line
                           : gridRow                 ? gridWithBars
                           : y < baseline_           ? axis
                                                     : plain;
        QRgb* const row = surface_.scanLine(y);
        storeRow(row, from, w);
        if (y >= barRows) {
            continue;
        }
        for (int i = firstFrom[static_cast<std::size_t>(y)]; i >= 0;
             i = next[static_cast<std::size_t>(i)]) {
            const auto bar = static_cast<std::size_t>(i);
            drawBar(row, bar, y == tops[bar] || y == baseline_ - 1);
            drawBar(axis, bar, false);
            drawBar(gridWithBars, bar, false);
        }
        if (y == baseline_ - 1) {
            // Every bar's bottom row.
            for (std::size_t bar = 0; bar < heights_.size(); ++bar) {
                if (tops[bar] < baseline_) {
                    drawBar(row, bar, true);
                }
            }
        }
    }
}

void ChartField::cover(const QRect& area) const {
    const QRect bars(layout_.axisLeft, 0, layout_.barWidth * static_cast<int>(heights_.size()),
                     std::max(baseline_, 0));
    if (!area.intersects(bars)) {
        return;
    }
    const int first = std::max(0, (area.left() - layout_.axisLeft) / layout_.barWidth);
    const int last = std::min(static_cast<int>(heights_.size()) - 1,
                              (area.right() - layout_.axisLeft) / layout_.barWidth);
    for (int i = first; i <= last; ++i) {
        const auto bar = static_cast<std::size_t>(i);
        for (int y = std::max(top(bar), 0); y < baseline_; ++y) {
            drawBar(surface_.scanLine(y), bar, y == top(bar) || y == baseline_ - 1);
        }
    }
}

} // namespace ui
