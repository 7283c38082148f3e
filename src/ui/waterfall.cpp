// SPDX-License-Identifier: MIT
#include "ui/waterfall.h"

#include "detect/detector_settings.h"
#include "platform/ut_time.h"
#include "ui/view_colours.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ui {
namespace {

constexpr int leftMargin = 56;
constexpr int topMargin = 14;
constexpr int bottomMargin = 22;
constexpr int rightMargin = 8;
constexpr float noLevel = std::numeric_limits<float>::quiet_NaN();

struct Stop {
    float db; // over the noise
    int red, green, blue;
    int nightRed;
};

// The night view's brightest red (its texts' level).
constexpr int nightBrightest = 150;

// Dark to bright through blue, cyan and yellow, steepest where a weak echo stands: the noise
// (a pixel's mean power, all but one in a thousand pixels within 4.5 dB over its median) stays
// blue, an echo of 10 dB over the noise in 50 Hz (6–11 dB here) is cyan to yellow, a strong one
// red.
constexpr std::array ramp{Stop{-3, 0, 0, 0, 0},      Stop{0, 0, 0, 100, 25},
                          Stop{3, 0, 40, 190, 45},   Stop{6, 0, 200, 255, 95},
                          Stop{9, 255, 255, 0, 130}, Stop{18, 255, 40, 0, nightBrightest}};

// How far the columns' noise follows each column: a time constant of about a second, and at most
// this many dB a column, so that a burst of clicks does not lift it and a lasting change of the
// receiver's gain is followed within seconds.
constexpr double columnNoiseShare = 0.01;
constexpr double columnNoiseStepDb = 0.05;

// The median of the levels; `scratch` holds their copy.
float medianOf(const std::vector<float>& levels, std::vector<float>& scratch) {
    scratch.assign(levels.begin(), levels.end());
    const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), middle, scratch.end());
    return *middle;
}

QString clockOf(std::int64_t localMs) {
    const platform::LocalTime t = platform::utFields(localMs / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'));
}

} // namespace

QRgb Waterfall::rampColour(float aboveNoiseDb, bool night) {
    const float db = std::clamp(aboveNoiseDb, ramp.front().db, ramp.back().db);
    std::size_t i = 1;
    while (i + 1 < ramp.size() && ramp[i].db < db) {
        ++i;
    }
    const Stop& a = ramp[i - 1];
    const Stop& b = ramp[i];
    const float f = (db - a.db) / (b.db - a.db);
    const auto mix = [f](int from, int to) {
        return static_cast<int>(
            std::lround(static_cast<float>(from) + f * static_cast<float>(to - from)));
    };
    if (night) {
        return qRgb(mix(a.nightRed, b.nightRed), 0, 0);
    }
    return qRgb(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
}

Waterfall::Waterfall(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("waterfall"));
    setMinimumSize(leftMargin + 240 + rightMargin, topMargin + 160 + bottomMargin);
}

void Waterfall::start(const detect::Band& band, double hopSeconds, std::int64_t originMs,
                      std::int64_t localOffsetMs, std::optional<double> beaconAtHz) {
    band_ = band;
    beaconAtHz_ = beaconAtHz;
    columnsPerPixel_ = std::max(1, static_cast<int>(std::lround(pixelSeconds / hopSeconds)));
    pixelSeconds_ = hopSeconds * columnsPerPixel_;
    originMs_ = originMs;
    localOffsetMs_ = localOffsetMs;
    bins_ = 0;
    levels_.clear();
    merging_.clear();
    merged_ = 0;
    soundColumns_ = 0;
    next_ = filled_ = 0;
    noiseKnown_ = false;
    columnNoiseKnown_ = false;
    marks_.clear();
    update();
}

void Waterfall::add(const std::vector<detect::Column>& columns) {
    for (const detect::Column& column : columns) {
        if (bins_ == 0) {
            bins_ = column.levelDb.size();
            firstHz_ = column.firstHz;
            binHz_ = column.binHz;
            levels_.assign(history * bins_, noLevel);
            merging_.assign(bins_, 0);
        }
        if (column.levelDb.size() != bins_) {
            continue;
        }
        // A stretch that never came (an overrun) stays empty in the picture, so that the time
        // marks and the echoes' marks keep their places.
        while (merged_ == 0 && filled_ > 0 && column.seconds - lastSeconds_ > 1.5 * pixelSeconds_) {
            lastSeconds_ += pixelSeconds_;
            std::fill(merging_.begin(), merging_.end(), noLevel);
            addPixelColumn();
        }
        if (!click(column)) {
            std::transform(merging_.begin(), merging_.end(), column.levelDb.begin(),
                           merging_.begin(),
                           [](float sum, float db) { return sum + std::pow(10.0F, db / 10); });
            ++soundColumns_;
        }
        if (++merged_ == columnsPerPixel_) {
            lastSeconds_ = column.seconds;
            addPixelColumn();
        }
    }
    update();
}

bool Waterfall::click(const detect::Column& column) {
    const double median = medianOf(column.levelDb, sorted_);
    if (!columnNoiseKnown_) {
        columnNoiseDb_ = median;
        columnNoiseKnown_ = true;
    }
    const bool isClick = median > columnNoiseDb_ + detect::DetectorSettings{}.clickDb;
    columnNoiseDb_ += std::clamp(columnNoiseShare * (median - columnNoiseDb_), -columnNoiseStepDb,
                                 columnNoiseStepDb);
    return isClick;
}

void Waterfall::addPixelColumn() {
    const bool gap = std::isnan(merging_.front());
    if (!gap && soundColumns_ > 0) {
        const auto columns = static_cast<float>(soundColumns_);
        for (float& level : merging_) {
            level = 10 * std::log10(level / columns + 1e-20F);
        }
    } else if (!gap) {
        // Clicks alone: the noise they stand in.
        std::fill(merging_.begin(), merging_.end(), static_cast<float>(noiseDb_));
    }
    std::copy(merging_.begin(), merging_.end(),
              levels_.begin() + static_cast<std::ptrdiff_t>(next_ * bins_));
    // The noise: the median level of the column, followed slowly.
    if (!gap && soundColumns_ > 0) {
        const double median = medianOf(merging_, sorted_);
        noiseDb_ = noiseKnown_ ? 0.97 * noiseDb_ + 0.03 * median : median;
        noiseKnown_ = true;
    }
    next_ = (next_ + 1) % history;
    filled_ = std::min<std::size_t>(filled_ + 1, history);
    std::fill(merging_.begin(), merging_.end(), 0.0F);
    merged_ = 0;
    soundColumns_ = 0;
}

void Waterfall::add(const std::vector<detect::Detection>& detections) {
    for (const detect::Detection& detection : detections) {
        // A radio's echo has its tone's radio frequency as its peak: its ring is at its Doppler.
        marks_.push_back({detection.startSeconds, beaconAtHz_ && detection.dopplerHz
                                                      ? *beaconAtHz_ + *detection.dopplerHz
                                                      : detection.peakHz});
    }
    // Those that have scrolled out are forgotten.
    const double oldest = lastSeconds_ - history * pixelSeconds_;
    std::erase_if(marks_, [oldest](const Mark& mark) { return mark.seconds < oldest; });
    update();
}

void Waterfall::setNotice(const QString& notice) {
    notice_ = notice;
    update();
}

double Waterfall::xOf(double seconds) const {
    const double right = width() - rightMargin;
    const double plotWidth = right - leftMargin;
    return right - (lastSeconds_ - seconds) / pixelSeconds_ * plotWidth / history;
}

double Waterfall::yOf(double hz) const {
    const double bottom = height() - bottomMargin;
    const double span = binHz_ * static_cast<double>(std::max<std::size_t>(bins_, 1));
    return bottom - (hz - firstHz_ + binHz_ / 2) / span * (bottom - topMargin);
}

QImage Waterfall::picture() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void Waterfall::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paint(painter);
}

void Waterfall::paint(QPainter& painter) const {
    const bool night = nightViewInForce();
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::WindowText);
    painter.fillRect(rect(), colours.color(QPalette::Window));
    const QRect plot(leftMargin, topMargin, width() - leftMargin - rightMargin,
                     height() - topMargin - bottomMargin);
    painter.fillRect(plot, Qt::black);
    if (bins_ > 0 && filled_ > 0) {
        QImage image(history, static_cast<int>(bins_), QImage::Format_RGB32);
        image.fill(Qt::black);
        const QRgb empty = night ? qRgb(30, 0, 0) : qRgb(60, 60, 60);
        for (std::size_t age = 0; age < filled_; ++age) {
            const std::size_t ring = (next_ + history - 1 - age) % history;
            const int x = history - 1 - static_cast<int>(age);
            for (std::size_t bin = 0; bin < bins_; ++bin) {
                const float level = levels_[ring * bins_ + bin];
                image.setPixel(x, static_cast<int>(bins_ - 1 - bin),
                               std::isnan(level)
                                   ? empty
                                   : rampColour(static_cast<float>(level - noiseDb_), night));
            }
        }
        painter.drawImage(plot, image);
    }
    const QColor markColour = night ? QColor(nightBrightest, 0, 0) : QColor(255, 255, 255);
    painter.setPen(text);
    // The frequencies: the band's edges dashed, across the plot, with their figures; a radio's
    // beacon dotted between them, the figures its Doppler shift.
    if (bins_ > 0) {
        const auto line = [&](double hz, Qt::PenStyle style) {
            const double y = yOf(hz);
            painter.setPen(QPen(markColour, 1, style));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            painter.setPen(text);
            const double shown = beaconAtHz_ ? hz - *beaconAtHz_ : hz;
            painter.drawText(QRectF(0, y - 8, leftMargin - 4, 16),
                             Qt::AlignRight | Qt::AlignVCenter,
                             (beaconAtHz_ && shown > 0.5 ? QStringLiteral("+") : QString()) +
                                 QStringLiteral("%1 Гц").arg(shown, 0, 'f', 0).replace('-', u'−'));
        };
        for (const double hz : {band_.lowHz, band_.highHz}) {
            line(hz, Qt::DashLine);
        }
        if (beaconAtHz_) {
            line(*beaconAtHz_, Qt::DotLine);
        }
    }
    // The time marks, on the local clock.
    if (filled_ > 0) {
        const double firstSeconds = lastSeconds_ - history * pixelSeconds_;
        const std::int64_t localOrigin = originMs_ + localOffsetMs_;
        const auto localMs = [&](double seconds) {
            return localOrigin + static_cast<std::int64_t>(std::llround(seconds * 1000));
        };
        constexpr std::int64_t step = 5000;
        std::int64_t mark = (localMs(std::max(firstSeconds, 0.0)) / step + 1) * step;
        for (; mark <= localMs(lastSeconds_); mark += step) {
            const double x = xOf(static_cast<double>(mark - localOrigin) / 1000);
            if (x < plot.left()) {
                continue;
            }
            const bool labelled = mark % 10000 == 0;
            painter.setPen(text);
            painter.drawLine(QPointF(x, plot.bottom() + 1),
                             QPointF(x, plot.bottom() + (labelled ? 6 : 3)));
            if (labelled) {
                // A label near the right edge is moved in whole rather than cut.
                const double left = std::min(x - 40, static_cast<double>(width()) - 80);
                painter.drawText(QRectF(left, plot.bottom() + 5, 80, 16), Qt::AlignCenter,
                                 clockOf(mark));
            }
        }
    }
    // Each echo: a mark above the plot at its start and a ring at its tone.
    painter.setRenderHint(QPainter::Antialiasing, !night);
    for (const Mark& echo : marks_) {
        const double x = xOf(echo.seconds);
        if (x < plot.left()) {
            continue;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(markColour);
        painter.drawPolygon(
            QPolygonF({QPointF(x - 5, 2), QPointF(x + 5, 2), QPointF(x, topMargin - 2)}));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(markColour, 1));
        painter.drawEllipse(QPointF(x, yOf(echo.hz)), 5, 5);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!notice_.isEmpty()) {
        QFont big = painter.font();
        big.setPixelSize(28);
        painter.setFont(big);
        painter.setPen(night ? QColor(nightBrightest, 0, 0) : QColor(255, 255, 255));
        painter.drawText(plot, Qt::AlignCenter, notice_);
    }
}

} // namespace ui
