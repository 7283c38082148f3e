// SPDX-License-Identifier: MIT
#include "report/network/colorgramme.h"

#include "platform/decimal_text.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace report {
namespace {

using L = ColorgrammeLayout;

using Colours = ColorgrammeColours;

// The night's red light no brighter than the night view's texts, so that the month's picture is
// no brighter than the program's other windows.
constexpr int nightBrightest = 150;
constexpr int nightDarkest = 56;

QColor background(Colours colours) {
    return colours == Colours::day ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor ink(Colours colours) {
    return colours == Colours::day ? QColor(32, 32, 32) : QColor(nightBrightest, 0, 0);
}

QColor ramp(double fraction, Colours colours) {
    return colours == Colours::day ? rampColour(fraction) : nightRampColour(fraction);
}

QString number(double value) {
    return QString::fromStdString(platform::decimalText(value));
}

void drawHourLabels(QPainter& painter, ColorgrammeHours hours) {
    for (int hour = 0; hour < HourGrid::hours; hour += 2) {
        const QRect row(0, L::top + hour * L::cellHeight, L::left - 6, L::cellHeight);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                         hours == ColorgrammeHours::network
                             ? QStringLiteral("%1h").arg(hour, 2, 10, QLatin1Char('0'))
                             : QStringLiteral("%1 ч").arg(hour));
    }
    painter.drawText(QRect(0, L::top - L::cellHeight - 4, L::left - 6, L::cellHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("UT"));
}

void drawDayLabels(QPainter& painter, int days) {
    const int y = L::top + HourGrid::hours * L::cellHeight + 2;
    for (int day = 1; day <= days; ++day) {
        const QRect column(L::cell(day, 0).left(), y, L::cellWidth - 1, L::cellHeight);
        painter.drawText(column, Qt::AlignHCenter | Qt::AlignTop, QString::number(day));
    }
}

// The codes in a smaller type, so that three letters keep within a day's column.
void drawMarks(QPainter& painter, int days, const std::vector<DayMark>& marks) {
    std::vector<int> rows(static_cast<std::size_t>(days) + 1, 0);
    QFont small = painter.font();
    small.setPixelSize(9);
    painter.save();
    painter.setFont(small);
    for (const DayMark& mark : marks) {
        if (mark.day < 1 || mark.day > days) {
            continue;
        }
        int& row = rows[static_cast<std::size_t>(mark.day)];
        painter.drawText(L::mark(mark.day, row), Qt::AlignHCenter | Qt::AlignTop, mark.code);
        ++row;
    }
    painter.restore();
}

void drawBar(QPainter& painter, int days, int maximum, Colours colours) {
    const QRect bar = L::bar(days);
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        const double fraction =
            static_cast<double>(bar.bottom() - y) / static_cast<double>(bar.height() - 1);
        painter.fillRect(QRect(bar.left(), y, bar.width(), 1), ramp(fraction, colours));
    }
    const int textLeft = bar.right() + 6;
    const std::array<std::pair<int, double>, 3> labels{
        std::pair{bar.top(), static_cast<double>(maximum)},
        std::pair{bar.center().y(), maximum / 2.0},
        std::pair{bar.bottom(), 0.0},
    };
    for (const auto& [y, value] : labels) {
        painter.drawText(QRect(textLeft, y - L::cellHeight / 2, L::barLabels, L::cellHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, number(value));
    }
}

} // namespace

QRect ColorgrammeLayout::cell(int day, int hour) {
    return {left + (day - 1) * cellWidth, top + hour * cellHeight, cellWidth - 1, cellHeight - 1};
}

QRect ColorgrammeLayout::bar(int days) {
    return {left + days * cellWidth + barGap, top, barWidth, HourGrid::hours * cellHeight - 1};
}

QRect ColorgrammeLayout::mark(int day, int row) {
    return {cell(day, 0).left() - 2, top + (HourGrid::hours + 1) * cellHeight + 2 + row * markHeight,
            cellWidth + 3, markHeight};
}

QSize ColorgrammeLayout::size(int days, int markRows) {
    return {bar(days).right() + 1 + barLabels,
            top + HourGrid::hours * cellHeight + bottom + markRows * markHeight};
}

QColor rampColour(double fraction) {
    // Four legs, each moving one channel: blue → cyan (green up), → green (blue down),
    // → yellow (red up), → red (green down).
    const double f = std::clamp(fraction, 0.0, 1.0) * 4;
    const int leg = std::min(static_cast<int>(f), 3);
    const int up = static_cast<int>(std::lround((f - leg) * 255));
    switch (leg) {
    case 0:
        return {0, up, 255};
    case 1:
        return {0, 255, 255 - up};
    case 2:
        return {up, 255, 0};
    default:
        return {255, 255 - up, 0};
    }
}

QColor nightRampColour(double fraction) {
    const double f = std::clamp(fraction, 0.0, 1.0);
    return {static_cast<int>(std::lround(nightDarkest + f * (nightBrightest - nightDarkest))), 0,
            0};
}

QColor countColour(int count, int maximum, Colours colours) {
    return ramp(maximum == 0 ? 0.0 : static_cast<double>(count) / maximum, colours);
}

QColor notObservedColour(Colours colours) {
    return colours == Colours::day ? QColor(0, 0, 0) : QColor(24, 0, 0);
}

QImage colorgramme(const HourGrid& grid, const QString& title, Colours colours,
                   ColorgrammeHours hours, const std::vector<DayMark>& marks) {
    const int days = daysIn(grid.month());
    std::vector<int> perDay(static_cast<std::size_t>(days) + 1, 0);
    for (const DayMark& mark : marks) {
        if (mark.day >= 1 && mark.day <= days) {
            ++perDay[static_cast<std::size_t>(mark.day)];
        }
    }
    QImage image(L::size(days, *std::max_element(perDay.begin(), perDay.end())),
                 QImage::Format_RGB32);
    image.fill(background(colours));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(ink(colours));
    painter.drawText(QRect(0, 0, image.width(), L::top - L::cellHeight - 4), Qt::AlignCenter,
                     title);
    const int maximum = grid.maximum();
    for (int day = 1; day <= days; ++day) {
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            const auto count = grid.cell(day, hour);
            painter.fillRect(L::cell(day, hour), count ? countColour(*count, maximum, colours)
                                                       : notObservedColour(colours));
        }
    }
    drawHourLabels(painter, hours);
    drawDayLabels(painter, days);
    drawMarks(painter, days, marks);
    drawBar(painter, days, maximum, colours);
    painter.end();
    return image;
}

namespace {

// Qt's JPEG writer is a plugin of its image formats: a missing one is named, not a silent
// empty file.
QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality)) {
        throw ReportError(say({"cannot encode the colorgramme as %1 (is Qt's image format "
                               "plugin for it installed?)",
                               "не удаётся записать колорграмму в %1 (установлен ли модуль "
                               "форматов изображений Qt для него?)"},
                              {format}));
    }
    return bytes;
}

} // namespace

QByteArray pngBytes(const QImage& image) {
    return encoded(image, "PNG", -1);
}

QByteArray jpgBytes(const QImage& image) {
    return encoded(image, "JPEG", 90);
}

} // namespace report
