// SPDX-License-Identifier: MIT
#pragma once

#include "ui/activity_data.h"

#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

namespace ui {

// The activity of a span as a plot: the hand's echoes per hour as bars, the detector's as a
// line over them, the reviewed ones as rings, the sporadic background as a dashed line, on the
// scale of echoes at the left;
// each active shower's radiant elevation above the horizon as a curve on the scale of degrees at
// the right, its peak a vertical line with its code. Hours not observed are shaded. By day in
// colours on white, by night in dim reds on black.
class ActivityPlot : public QWidget {
    Q_OBJECT
public:
    explicit ActivityPlot(QWidget* parent);

    void show(const ActivityData& activity, bool night);
    const std::optional<ActivityData>& activity() const { return activity_; }

    // The plot of the area: the widget's own painting, a saved picture's.
    static void draw(QPainter& painter, const QRect& area, const ActivityData& activity, bool night,
                     std::optional<int> marked = std::nullopt);
    // The hour at a point of the widget; empty outside the hours.
    std::optional<int> hourAt(const QPoint& point) const;
    // "4 января, 3 ч UT: рука 12, автомат 15, фон 6,5; QUA 45°"; empty outside the hours.
    QString hourText(int hour) const;

    QSize sizeHint() const override;

signals:
    void hovered(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<ActivityData> activity_;
    bool night_ = false;
    std::optional<int> marked_;
};

} // namespace ui
