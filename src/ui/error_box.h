// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>

namespace ui {

// The text of the error box: the message, and a period after it when its last character comes
// after "." in code order.
QString errorBoxText(const QString& message);

// Reports a failure of the handler of the receiver's events of that type in the error box:
// stop icon, one "OK" button, the application title as caption, wide enough for a window
// manager to show the whole caption. The box opens once the failed dispatch is over, so the
// timers, this handler's own included, keep ticking behind it. No box opens while another is
// open or about to. A timer's handler (an event of type QEvent::Timer) opens none either when
// the message is that of its last box and it has not completed once since: a failure repeating
// on every tick shows one box and lets the observer reach the window after dismissing it. The
// observer's own actions (a click, a key, a menu command) show their box every time.
void reportFailure(const QObject* receiver, QEvent::Type type, const QString& message);
// The handler completed without failing: its next failure opens a box again.
void handlerCompleted(const QObject* receiver, QEvent::Type type);
// How many failures have been reported so far, shown or not.
std::uint64_t failuresReported();

// Runs a handler and reports an exception escaping it; the program goes on. Every handler runs
// this way, right where the toolkit calls it (see handlers.h), and a failure reported further in
// is then no completion of the handler around it.
template <typename Handler>
void runHandler(const QObject* receiver, QEvent::Type type, Handler&& handler) {
    const std::uint64_t before = failuresReported();
    try {
        handler();
    } catch (const std::exception& e) {
        reportFailure(receiver, type, QString::fromUtf8(e.what()));
        return;
    }
    if (failuresReported() == before) {
        handlerCompleted(receiver, type);
    }
}

} // namespace ui
