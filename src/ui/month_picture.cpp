// SPDX-License-Identifier: MIT
#include "ui/month_picture.h"

#include "report/network/colorgramme.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace ui {
namespace {

using Layout = report::ColorgrammeLayout;

// The colorgramme's own ink: by night the night view's red of its texts.
QColor stripInk(bool night) {
    return night ? QColor(150, 0, 0) : QColor(32, 32, 32);
}

} // namespace

QString monthOfDate(int month) {
    static const std::array<const char*, 12> names{"января",   "февраля", "марта",  "апреля",
                                                   "мая",      "июня",    "июля",   "августа",
                                                   "сентября", "октября", "ноября", "декабря"};
    return QString::fromUtf8(names[static_cast<std::size_t>(month - 1)]);
}

QString monthName(int month) {
    static const std::array<const char*, 12> names{"Январь",   "Февраль", "Март",   "Апрель",
                                                   "Май",      "Июнь",    "Июль",   "Август",
                                                   "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return QString::fromUtf8(names[static_cast<std::size_t>(month - 1)]);
}

MonthPicture::MonthPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void MonthPicture::show(const QImage& colorgramme, const report::HourGrid& grid, int today,
                        bool night) {
    colorgramme_ = colorgramme;
    grid_ = grid;
    today_ = today;
    night_ = night;
    updateGeometry();
    update();
}

QRect MonthPicture::todayCell(int hour) const {
    return {stripLeft + hour * stripCell, colorgramme_.height() + stripTop, stripCell - 2,
            stripHeight};
}

QSize MonthPicture::sizeHint() const {
    // Room for a row of the peaks' codes whether the month has any or not, so that the window
    // keeps its size when the month comes.
    const QSize room = Layout::size(grid_ ? report::daysIn(grid_->month()) : 31, 1);
    const QSize picture = colorgramme_.isNull() ? room : colorgramme_.size().expandedTo(room);
    return {picture.width(), picture.height() + stripTop + stripHeight + 4};
}

std::optional<MonthPicture::Hour> MonthPicture::hourAt(const QPoint& point) const {
    if (!grid_) {
        return std::nullopt;
    }
    for (int hour = 0; hour < report::HourGrid::hours; ++hour) {
        if (today_ > 0 && todayCell(hour).contains(point)) {
            return Hour{today_, hour};
        }
        for (int day = 1; day <= report::daysIn(grid_->month()); ++day) {
            if (Layout::cell(day, hour).contains(point)) {
                return Hour{day, hour};
            }
        }
    }
    return std::nullopt;
}

QString MonthPicture::hourText(const QPoint& point) const {
    const std::optional<Hour> at = hourAt(point);
    if (!at) {
        return {};
    }
    const std::optional<int> count = grid_->cell(at->day, at->hour);
    return QStringLiteral("%1 %2, %3 ч UT: %4")
        .arg(at->day)
        .arg(monthOfDate(grid_->month().month))
        .arg(at->hour)
        .arg(count ? QStringLiteral("%1 эхо").arg(*count) : QStringLiteral("не наблюдалось"));
}

void MonthPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), night_ ? Qt::black : Qt::white);
    if (colorgramme_.isNull() || !grid_) {
        return;
    }
    painter.drawImage(0, 0, colorgramme_);
    const auto colours =
        night_ ? report::ColorgrammeColours::night : report::ColorgrammeColours::day;
    painter.setPen(stripInk(night_));
    if (today_ > 0) {
        painter.drawText(QRect(stripLeft, todayCell(0).top() - 16, width() - stripLeft, 14),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Сегодня, %1 %2 (UT):")
                             .arg(today_)
                             .arg(monthOfDate(grid_->month().month)));
    }
    const int maximum = grid_->maximum();
    for (int hour = 0; hour < report::HourGrid::hours && today_ > 0; ++hour) {
        const QRect cell = todayCell(hour);
        const std::optional<int> count = grid_->cell(today_, hour);
        const QColor fill = count ? report::countColour(*count, maximum, colours)
                                  : report::notObservedColour(colours);
        painter.fillRect(cell, fill);
        // Ink that stands out on the square's own colour, and stays red alone at night, where
        // black gives the more contrast from half the night's brightest red up.
        const QColor light = night_ ? stripInk(true) : QColor(200, 200, 200);
        painter.setPen((night_ ? fill.red() > 75 : fill.lightness() > 110) ? QColor(Qt::black)
                                                                           : light);
        painter.drawText(cell, Qt::AlignCenter,
                         count ? QString::number(*count) : QStringLiteral("—"));
    }
}

void MonthPicture::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(hourText(event->position().toPoint()));
}

void MonthPicture::leaveEvent(QEvent*) {
    emit hovered({});
}

} // namespace ui
