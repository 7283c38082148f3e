#pragma once

#include <QEvent>
#include <QObject>

namespace ui {

// Input first after the event loop has stood still. While the loop is blocked (the registration's
// pause), input and timer ticks pile up, and which of them the event dispatcher hands out first
// afterwards is its own affair: with glib a tick that fell due during the pause comes before the
// input made meanwhile, with Qt's own dispatcher after it. Once holdTicksBehindInput has been
// called, the next tick of an IntervalTimer sends an input mark and waits, with every tick that
// follows it, until the mark comes back: the input made during the pause is dispatched before any
// of those ticks, whichever dispatcher runs. Where the window system has no marks, nothing waits.
void holdTicksBehindInput();

// The application's event dispatch asks this first: true when the event is a tick that waits
// behind the input, and is taken here to be dispatched later.
bool tickHeldBehindInput(QObject* receiver, QEvent* event);

} // namespace ui
