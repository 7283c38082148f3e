// SPDX-License-Identifier: MIT
#include "ui/ticks_behind_input.h"

#include "ui/input_mark.h"
#include "ui/interval_timer.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <utility>
#include <vector>

namespace ui {
namespace {

struct HeldTick {
    QPointer<QObject> timer;
    int id;
};

struct TickHold {
    bool waiting = false; // a mark is out, or back with ticks still due; ticks wait
    std::vector<HeldTick> ticks;
    QPointer<QObject> pausing; // the timer whose tick stood the loop still
};

TickHold& hold() {
    static TickHold state;
    return state;
}

// The ticks go out once each in the order they came, each through the application's dispatch as
// any tick does, the pausing timer's last. Its tick may pause again, and a tick behind it would
// then wait anew beside the ticks falling due in the new pause and be taken for one of them:
// checker would tick once in two pauses, tenMin a registration late.
void dispatchHeldTicks() {
    TickHold& state = hold();
    state.waiting = false;
    std::vector<HeldTick> ticks = std::exchange(state.ticks, {});
    std::stable_partition(ticks.begin(), ticks.end(),
                          [&](const HeldTick& tick) { return tick.timer != state.pausing; });
    for (const HeldTick& tick : ticks) {
        if (tick.timer != nullptr) {
            QTimerEvent event(tick.id);
            QCoreApplication::sendEvent(tick.timer, &event);
        }
    }
}

// The mark is back, but the ticks that fell due in the pause may not all have come yet: the
// event loop takes the timers that are due in the order they fell due, and may have seen the
// mark first. A timer started now, of no interval, is due after every one of them, so its tick
// comes when they have all been held.
class AfterDueTicks : public QObject {
public:
    using QObject::QObject;
    void start() { timer_.start(0, Qt::PreciseTimer, this); }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        timer_.stop();
        dispatchHeldTicks();
    }

private:
    QBasicTimer timer_;
};

void markBack() {
    static QPointer<AfterDueTicks> afterDue;
    if (afterDue == nullptr) {
        afterDue = new AfterDueTicks(QCoreApplication::instance());
    }
    afterDue->start();
}

} // namespace

TicksBehindInput::~TicksBehindInput() {
    if (loopStandsStill_) {
        TickHold& state = hold();
        state.pausing = pausingTimer_;
        // Sent after the pause, the mark comes back behind the input made during it.
        state.waiting = windowSystemMark().send(markBack) || state.waiting;
    }
}

bool tickHeldBehindInput(QObject* receiver, QEvent* event) {
    TickHold& state = hold();
    if (!state.waiting || event->type() != QEvent::Timer ||
        qobject_cast<IntervalTimer*>(receiver) == nullptr) {
        return false;
    }
    const int id = static_cast<QTimerEvent*>(event)->timerId();
    // A timer that falls due again while it waits still ticks once.
    const bool known = std::any_of(state.ticks.begin(), state.ticks.end(), [&](const HeldTick& t) {
        return t.timer == receiver && t.id == id;
    });
    if (!known) {
        state.ticks.push_back({receiver, id});
    }
    return true;
}

} // namespace ui
