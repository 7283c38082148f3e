// SPDX-License-Identifier: MIT
#include "ui/activity_plot.h"

#include "ui/month_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// Room around the plot for the legend above, the scales at the sides and the hours below.
constexpr QMargins room{52, 30, 52, 38};
constexpr double highestElevation = 90;

struct Inks {
    QColor field, notObserved, grid, text, hand, machine, reviewed, background;
    std::array<QColor, 4> showers;
    QColor marked;
};

// By night red alone, the lines told apart by their brightness and their dashes.
const Inks& inks(bool night) {
    static const Inks day{.field = QColor(255, 255, 255),
                          .notObserved = QColor(232, 232, 232),
                          .grid = QColor(210, 210, 210),
                          .text = QColor(32, 32, 32),
                          .hand = QColor(110, 150, 215),
                          .machine = QColor(225, 110, 0),
                          .reviewed = QColor(0, 130, 0),
                          .background = QColor(70, 70, 70),
                          .showers = {QColor(190, 0, 150), QColor(0, 140, 140), QColor(120, 80, 0),
                                      QColor(90, 0, 200)},
                          .marked = QColor(0, 0, 0, 40)};
    static const Inks dark{
        .field = QColor(0, 0, 0),
        .notObserved = QColor(14, 0, 0),
        .grid = QColor(36, 0, 0),
        .text = QColor(150, 0, 0),
        .hand = QColor(64, 0, 0),
        .machine = QColor(150, 0, 0),
        .reviewed = QColor(150, 0, 0),
        .background = QColor(105, 0, 0),
        .showers = {QColor(130, 0, 0), QColor(130, 0, 0), QColor(130, 0, 0), QColor(130, 0, 0)},
        .marked = QColor(90, 0, 0, 90)};
    return night ? dark : day;
}

// The shower's pen: by day its colour, by night one red with a dash of its own.
QPen showerPen(std::size_t index, bool night) {
    const Inks& ink = inks(night);
    QPen pen(ink.showers[index % ink.showers.size()], 1.5);
    if (night) {
        static const std::array<Qt::PenStyle, 4> dashes{Qt::DotLine, Qt::DashDotLine,
                                                        Qt::DashDotDotLine, Qt::SolidLine};
        pen.setStyle(dashes[index % dashes.size()]);
    }
    return pen;
}

QPen backgroundPen(bool night) {
    return {inks(night).background, 2, Qt::DashLine};
}

// A round top for the scale of echoes: 1, 2 or 5 times a power of ten per step, five steps or so.
double scaleStep(double maximum) {
    const double rough = std::max(maximum, 1.0) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= rough) {
            return std::max(1.0, step * power);
        }
    }
    return 10 * power;
}

QString decimal(double value) {
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

double maximumOf(const ActivityData& activity) {
    double maximum = 0;
    for (std::size_t i = 0; i < activity.hand.size(); ++i) {
        maximum = std::max({maximum, static_cast<double>(activity.hand[i].value_or(0)),
                            static_cast<double>(activity.machine[i].value_or(0)),
                            static_cast<double>(activity.reviewed[i].value_or(0)),
                            activity.background[i].value_or(0)});
    }
    return maximum;
}

// Where things lie in the plot of the area.
struct Geometry {
    QRectF inner;
    int hours;
    double top; // the count at the top of the scale

    double x(double hour) const { return inner.left() + hour * inner.width() / hours; }
    double yCount(double count) const { return inner.bottom() - count * inner.height() / top; }
    double yElevation(double degrees) const {
        return inner.bottom() - degrees * inner.height() / highestElevation;
    }
};

// The reviewed count's mark: a ring, filled by day, by night hollow in the brighter red.
void drawReviewedMark(QPainter& painter, const QPointF& centre, bool night) {
    painter.setPen(QPen(inks(night).reviewed, 1.5));
    painter.setBrush(night ? QBrush(Qt::NoBrush) : QBrush(inks(night).reviewed));
    painter.drawEllipse(centre, 3.5, 3.5);
    painter.setBrush(Qt::NoBrush);
}

void drawLegend(QPainter& painter, const QRect& area, const ActivityData& activity, bool night) {
    const Inks& ink = inks(night);
    const QFontMetrics metrics = painter.fontMetrics();
    double x = area.left() + room.left();
    const double y = area.top() + 10;
    const auto label = [&](const QString& text) {
        painter.setPen(ink.text);
        painter.drawText(QPointF(x + 22, y + 4), text);
        x += 22 + metrics.horizontalAdvance(text) + 14;
    };
    painter.fillRect(QRectF(x, y - 5, 16, 10), ink.hand);
    label(QStringLiteral("рука"));
    if (activity.machineRead) {
        painter.setPen(QPen(ink.machine, 2));
        painter.drawLine(QPointF(x, y), QPointF(x + 16, y));
        label(QStringLiteral("автомат"));
    }
    if (activity.reviewedRead) {
        drawReviewedMark(painter, QPointF(x + 8, y), night);
        label(QStringLiteral("проверено"));
    }
    painter.setPen(backgroundPen(night));
    painter.drawLine(QPointF(x, y), QPointF(x + 16, y));
    label(QStringLiteral("фон"));
    for (std::size_t i = 0; i < activity.showers.size(); ++i) {
        painter.setPen(showerPen(i, night));
        painter.drawLine(QPointF(x, y), QPointF(x + 16, y));
        label(QString::fromStdString(activity.showers[i].code + " " + activity.showers[i].name));
    }
}

void drawScales(QPainter& painter, const Geometry& at, double step, bool night,
                const HourSpan& span) {
    const Inks& ink = inks(night);
    const QRectF& inner = at.inner;
    for (double count = 0; count <= at.top + step / 2; count += step) {
        const double y = at.yCount(count);
        painter.setPen(ink.grid);
        painter.drawLine(QPointF(inner.left(), y), QPointF(inner.right(), y));
        painter.setPen(ink.text);
        painter.drawText(QRectF(inner.left() - room.left(), y - 8, room.left() - 6, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(count, 'f', 0));
    }
    for (int degrees = 0; degrees <= 90; degrees += 30) {
        painter.drawText(QRectF(inner.right() + 6, at.yElevation(degrees) - 8, room.right(), 16),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1°").arg(degrees));
    }
    painter.drawText(QRectF(inner.left() - room.left(), inner.top() - 26, room.left() + 40, 14),
                     Qt::AlignLeft, QStringLiteral("эхо/ч"));
    painter.drawText(QRectF(inner.right() - 40, inner.top() - 26, room.right() + 40, 14),
                     Qt::AlignRight, QStringLiteral("высота"));
    // The hours below: each UT midnight a line and the date; a night's every second hour.
    const bool night24 = span.hours <= 24;
    for (int i = 0; i <= span.hours; ++i) {
        const platform::LocalTime t = platform::utFields(span.hourStart(i));
        const double x = at.x(i);
        if (t.hour == 0 && i > 0 && i < span.hours) {
            painter.setPen(ink.grid);
            painter.drawLine(QPointF(x, inner.top()), QPointF(x, inner.bottom()));
        }
        painter.setPen(ink.text);
        QString text;
        if (night24 && t.hour % 2 == 0) {
            text = QStringLiteral("%1 ч").arg(t.hour);
        } else if (!night24 && t.hour == 0 && (span.hours <= 7 * 24 || t.day % 2 == 1)) {
            text = span.hours <= 7 * 24
                       ? QStringLiteral("%1.%2").arg(t.day).arg(t.month, 2, 10, QLatin1Char('0'))
                       : QString::number(t.day);
        }
        if (!text.isEmpty()) {
            painter.drawLine(QPointF(x, inner.bottom()), QPointF(x, inner.bottom() + 4));
            painter.drawText(QRectF(x - 30, inner.bottom() + 5, 60, 14), Qt::AlignHCenter, text);
        }
    }
    painter.drawText(QRectF(inner.left(), inner.bottom() + 20, inner.width(), 14), Qt::AlignHCenter,
                     QStringLiteral("UT"));
}

void drawCounts(QPainter& painter, const Geometry& at, const ActivityData& activity, bool night) {
    const Inks& ink = inks(night);
    const double width = at.inner.width() / at.hours;
    const double gap = width >= 4 ? 1 : 0;
    for (int i = 0; i < at.hours; ++i) {
        const auto& count = activity.hand[static_cast<std::size_t>(i)];
        if (!count) {
            painter.fillRect(QRectF(at.x(i), at.inner.top(), width, at.inner.height()),
                             ink.notObserved);
            continue;
        }
        const double y = at.yCount(*count);
        painter.fillRect(QRectF(at.x(i) + gap / 2, y, width - gap, at.inner.bottom() - y),
                         ink.hand);
    }
    // A line through the middle of each hour, broken where the hour has no value.
    const auto line = [&](const auto& values, const QPen& pen) {
        QPainterPath path;
        bool drawing = false;
        for (int i = 0; i < at.hours; ++i) {
            const auto& value = values[static_cast<std::size_t>(i)];
            if (!value) {
                drawing = false;
                continue;
            }
            const QPointF point(at.x(i + 0.5), at.yCount(static_cast<double>(*value)));
            drawing ? path.lineTo(point) : path.moveTo(point);
            drawing = true;
        }
        painter.strokePath(path, pen);
    };
    if (activity.machineRead) {
        line(activity.machine, QPen(ink.machine, 2));
    }
    line(activity.background, backgroundPen(night));
    for (int i = 0; i < at.hours && activity.reviewedRead; ++i) {
        if (const auto& count = activity.reviewed[static_cast<std::size_t>(i)]) {
            drawReviewedMark(painter, QPointF(at.x(i + 0.5), at.yCount(*count)), night);
        }
    }
}

void drawShowers(QPainter& painter, const Geometry& at, const ActivityData& activity, bool night) {
    painter.save();
    painter.setClipRect(at.inner);
    const platform::UtInstant end = activity.span.hourStart(activity.span.hours);
    for (std::size_t s = 0; s < activity.showers.size(); ++s) {
        const ShowerCurve& shower = activity.showers[s];
        QPainterPath path;
        for (int i = 0; i < at.hours; ++i) {
            const QPointF point(at.x(i + 0.5),
                                at.yElevation(shower.elevation[static_cast<std::size_t>(i)]));
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        const QPen pen = showerPen(s, night);
        painter.strokePath(path, pen);
        if (shower.peak >= activity.span.from && shower.peak < end) {
            const double x = at.x(static_cast<double>(shower.peak - activity.span.from) /
                                  platform::secondsPerHour);
            painter.setPen(QPen(pen.color(), 1.5, Qt::DashLine));
            painter.drawLine(QPointF(x, at.inner.top() + 14), QPointF(x, at.inner.bottom()));
            painter.setPen(pen.color());
            painter.drawText(QRectF(x - 40, at.inner.top() + 1, 80, 14), Qt::AlignHCenter,
                             QString::fromStdString(shower.code));
        }
    }
    painter.restore();
}

QRectF innerOf(const QRect& area) {
    return QRectF(area.marginsRemoved(room));
}

} // namespace

ActivityPlot::ActivityPlot(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(480, 260);
}

void ActivityPlot::show(const ActivityData& activity, bool night) {
    activity_ = activity;
    night_ = night;
    // The pointer's hour is marked again when it moves, in the new span's hours.
    marked_.reset();
    update();
}

void ActivityPlot::draw(QPainter& painter, const QRect& area, const ActivityData& activity,
                        bool night, std::optional<int> marked) {
    const Inks& ink = inks(night);
    painter.fillRect(area, ink.field);
    if (activity.span.hours <= 0) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double step = scaleStep(maximumOf(activity));
    const Geometry at{innerOf(area), activity.span.hours,
                      step * std::ceil(std::max(maximumOf(activity), 1.0) / step)};
    drawCounts(painter, at, activity, night);
    drawScales(painter, at, step, night, activity.span);
    drawShowers(painter, at, activity, night);
    if (marked) {
        painter.fillRect(
            QRectF(at.x(*marked), at.inner.top(), at.inner.width() / at.hours, at.inner.height()),
            ink.marked);
    }
    painter.setPen(ink.text);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(at.inner);
    drawLegend(painter, area, activity, night);
}

std::optional<int> ActivityPlot::hourAt(const QPoint& point) const {
    if (!activity_) {
        return std::nullopt;
    }
    const QRectF inner = innerOf(rect());
    if (!inner.contains(point)) {
        return std::nullopt;
    }
    const int hour =
        static_cast<int>((point.x() - inner.left()) * activity_->span.hours / inner.width());
    return std::clamp(hour, 0, activity_->span.hours - 1);
}

QString ActivityPlot::hourText(int hour) const {
    if (!activity_ || hour < 0 || hour >= activity_->span.hours) {
        return {};
    }
    const auto index = static_cast<std::size_t>(hour);
    const platform::LocalTime t = platform::utFields(activity_->span.hourStart(hour));
    QString text =
        QStringLiteral("%1 %2, %3 ч UT: ").arg(t.day).arg(monthOfDate(t.month)).arg(t.hour);
    const auto& hand = activity_->hand[index];
    if (!hand) {
        text += QStringLiteral("не наблюдалось");
    } else {
        text += QStringLiteral("рука %1").arg(*hand);
        if (activity_->machineRead) {
            const auto& machine = activity_->machine[index];
            text += QStringLiteral(", автомат %1")
                        .arg(machine ? QString::number(*machine) : QStringLiteral("—"));
        }
        if (const auto& reviewed = activity_->reviewed[index]) {
            text += QStringLiteral(", проверено %1").arg(*reviewed);
        }
    }
    if (const auto& background = activity_->background[index]) {
        text += QStringLiteral(", фон %1").arg(decimal(*background));
    }
    for (const ShowerCurve& shower : activity_->showers) {
        text += QStringLiteral("; %1 %2°")
                    .arg(QString::fromStdString(shower.code))
                    .arg(std::lround(shower.elevation[index]));
    }
    return text;
}

QSize ActivityPlot::sizeHint() const {
    return {900, 380};
}

void ActivityPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!activity_) {
        painter.fillRect(rect(), inks(night_).field);
        return;
    }
    draw(painter, rect(), *activity_, night_, marked_);
}

void ActivityPlot::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<int> hour = hourAt(event->position().toPoint());
    if (hour != marked_) {
        marked_ = hour;
        update();
    }
    emit hovered(hour ? hourText(*hour) : QString());
}

void ActivityPlot::leaveEvent(QEvent*) {
    marked_.reset();
    update();
    emit hovered({});
}

} // namespace ui
