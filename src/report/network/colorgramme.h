// SPDX-License-Identifier: MIT
#pragma once

#include "report/counting/hour_grid.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace report {

// Where things lie in the colorgramme: one column per day of the month, 0h UT at the top.
struct ColorgrammeLayout {
    static constexpr int left = 48;
    static constexpr int top = 40;
    static constexpr int cellWidth = 20;
    static constexpr int cellHeight = 14;
    static constexpr int barGap = 16;
    static constexpr int barWidth = 16;
    static constexpr int barLabels = 56;
    static constexpr int bottom = 28;
    // The rows of shower codes under the days' numbers, when the picture carries them.
    static constexpr int markHeight = 11;

    // The square of an hour; the column's and row's last pixel stays background as a gap.
    static QRect cell(int day, int hour);
    // The scale bar: the maximum at the top, 0 at the bottom.
    static QRect bar(int days);
    // Where the day's code of that row (0 the first) stands under the day's number: a little
    // wider than the day's column, so that three letters fit.
    static QRect mark(int day, int row);
    // The picture's size, with that many rows of codes under the days.
    static QSize size(int days, int markRows = 0);
};

// The ramp blue → cyan → green → yellow → red over 0 to 1.
QColor rampColour(double fraction);
// The night's ramp: red alone, dim to the night view's brightest over 0 to 1, for eyes kept
// dark-adapted.
QColor nightRampColour(double fraction);

// The colours of the picture: the network's, on white; or the night view's, dim red on black.
enum class ColorgrammeColours { day, night };

// The hours down the side: the network's "00h", "02h"…, or the program's own Russian "0 ч",
// "2 ч"… as its month window names an hour elsewhere ("9 ч UT").
enum class ColorgrammeHours { network, russian };

// The colour of a count, scaled to the month's maximum (the ramp's start for all when that
// is 0).
QColor countColour(int count, int maximum, ColorgrammeColours colours = ColorgrammeColours::day);
// The colour of an hour not observed: black by day, a red darker than the night ramp's start.
QColor notObservedColour(ColorgrammeColours colours);

// A shower's code under the day of its peak (UT).
struct DayMark {
    int day = 1;
    QString code;
};

// The month's picture: hours not observed in their colour, the ramp for the others, a scale
// bar labelled 0, half and the maximum, and the title above; under the days' numbers the codes
// of the marks, a row for each mark a day has (none for the network's picture). Needs a
// QGuiApplication for its texts; may be drawn on any thread.
QImage colorgramme(const HourGrid& grid, const QString& title,
                   ColorgrammeColours colours = ColorgrammeColours::day,
                   ColorgrammeHours hours = ColorgrammeHours::network,
                   const std::vector<DayMark>& marks = {});

// The picture as PNG or as JPEG bytes (quality 90, the form the network's pages show); throws
// ReportError when it cannot be encoded.
QByteArray pngBytes(const QImage& image);
QByteArray jpgBytes(const QImage& image);

} // namespace report
