#pragma once

#include "report/hour_grid.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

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

    // The square of an hour; the column's and row's last pixel stays background as a gap.
    static QRect cell(int day, int hour);
    // The scale bar: the maximum at the top, 0 at the bottom.
    static QRect bar(int days);
    static QSize size(int days);
};

// The ramp blue → cyan → green → yellow → red over 0 to 1.
QColor rampColour(double fraction);
// The colour of a count, scaled to the month's maximum (blue for all when that is 0).
QColor countColour(int count, int maximum);

// The month's picture: black for hours not observed, the ramp for the others, a scale bar
// labelled 0, half and the maximum, and the title above. Needs a QGuiApplication for its texts.
QImage colorgramme(const HourGrid& grid, const QString& title);

// The picture as PNG bytes; throws ReportError when it cannot be encoded.
QByteArray pngBytes(const QImage& image);

} // namespace report
