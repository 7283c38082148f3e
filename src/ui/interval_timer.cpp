// SPDX-License-Identifier: MIT
#include "ui/interval_timer.h"

#include <QTimerEvent>
#include <algorithm>
#include <limits>

namespace ui {

IntervalTimer::IntervalTimer(std::uint32_t milliseconds, QObject* parent)
    : QObject(parent), interval_(milliseconds) {
    start();
}

void IntervalTimer::setInterval(std::uint32_t milliseconds) {
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    start();
}

void IntervalTimer::start() {
    if (interval_ == 0) {
        timer_.stop();
        return;
    }
    // Qt's timers take a signed int; longer intervals wait the longest it can.
    const auto longest = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    timer_.start(static_cast<int>(std::min(interval_, longest)), Qt::PreciseTimer, this);
}

void IntervalTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) {
        emit timeout();
    } else {
        QObject::timerEvent(event);
    }
}

} // namespace ui
