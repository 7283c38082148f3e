// SPDX-License-Identifier: MIT
#pragma once

#include "report/counting/hour_grid.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

namespace ui {

// The month as the month window shows it: the colorgramme, and under it today's 24 hours of
// UT, each with its count. The hour under the pointer is told by hourAt and hovered.
class MonthPicture : public QWidget {
    Q_OBJECT
public:
    explicit MonthPicture(QWidget* parent);

    // The picture of the month, with the grid it was drawn from and today's day of it (0: today
    // is not in that month).
    void show(const QImage& colorgramme, const report::HourGrid& grid, int today, bool night);

    // Where today's hours lie.
    static constexpr int stripTop = 12;  // below the colorgramme
    static constexpr int stripLeft = 48; // as the colorgramme's first day
    static constexpr int stripCell = 28; // wide
    static constexpr int stripHeight = 20;
    QRect todayCell(int hour) const;

    // The day and the hour at the point: a square of the colorgramme or of today's strip.
    struct Hour {
        int day;
        int hour;
    };
    std::optional<Hour> hourAt(const QPoint& point) const;
    // "5 октября, 21 ч UT: 3 эхо", "… не наблюдалось"; empty outside the hours.
    QString hourText(const QPoint& point) const;

    QSize sizeHint() const override;

signals:
    void hovered(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage colorgramme_;
    std::optional<report::HourGrid> grid_;
    int today_ = 0;
    bool night_ = false;
};

// "октября": the month's name as a date says it.
QString monthOfDate(int month);
// "Октябрь".
QString monthName(int month);

} // namespace ui
