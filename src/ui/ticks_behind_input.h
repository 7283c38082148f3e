// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>

namespace ui {

// Input first after the event loop has stood still. While the loop is blocked (the registration's
// pause), input and timer ticks pile up, and which of them the event dispatcher hands out first
// afterwards is its own affair: with glib a tick that fell due during the pause comes before the
// input made meanwhile, with Qt's own dispatcher after it. Put around such a stretch, this sends
// an input mark when the stretch ends, and the ticks of IntervalTimers that come before the mark
// is back wait for it: the input made during the stretch is dispatched before any of them,
// whichever dispatcher runs. Once the mark is back and the event loop has taken every tick that
// fell due, they go out once each, the pausing timer's last, so that its next pause holds none of
// the others again. Where the window system has no marks, nothing waits.
class TicksBehindInput {
public:
    // pausingTimer: the timer whose tick runs the stretch.
    TicksBehindInput(QObject* pausingTimer, bool loopStandsStill)
        : pausingTimer_(pausingTimer), loopStandsStill_(loopStandsStill) {}
    TicksBehindInput(const TicksBehindInput&) = delete;
    TicksBehindInput& operator=(const TicksBehindInput&) = delete;
    // Also when the stretch ends in a failure: the pause has been made all the same.
    ~TicksBehindInput();

private:
    QObject* pausingTimer_;
    bool loopStandsStill_;
};

// The application's event dispatch asks this first: true when the event is a tick that waits
// behind the input, and is taken here to be dispatched once the mark is back.
bool tickHeldBehindInput(QObject* receiver, QEvent* event);

} // namespace ui
