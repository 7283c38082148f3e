// SPDX-License-Identifier: MIT
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <cstdint>

namespace ui {

// An interval timer with millisecond intervals, running from its creation. Setting the
// interval it already has leaves it running undisturbed; 0 stops it until another value is
// set; any other value restarts its period. Ticks come as timer events to this object, so the
// application's dispatch sees each tick as an event of the timer.
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    IntervalTimer(std::uint32_t milliseconds, QObject* parent);

    std::uint32_t interval() const { return interval_; }
    void setInterval(std::uint32_t milliseconds);
    bool isActive() const { return interval_ != 0; }
    // The id of the ticking timer's events; 0 while stopped.
    int timerId() const { return timer_.timerId(); }

signals:
    void timeout();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void start();

    QBasicTimer timer_;
    std::uint32_t interval_;
};

} // namespace ui
