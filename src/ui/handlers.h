// SPDX-License-Identifier: MIT
#pragma once

#include "ui/error_box.h"
#include "ui/interval_timer.h"

#include <QObject>
#include <QTimer>
#include <type_traits>
#include <utility>

namespace ui {

// No exception of a handler unwinds through the toolkit's code, which is not written for it.
// Every place where the toolkit calls the program's code that can fail catches right there:
// a connection to a handler is made by connectHandler, and an event override runs its handling
// through runHandler. An emitter that goes on by its handler's outcome calls that handler
// directly, as a callback of its own (UpDown's changing handler, the hourly send's new hour, the
// live sound's takers), so that its failure is the emitter's as any exception is. What the
// application's dispatch catches after that is a fault of this rule.

// Connects the sender's signal to the receiver's handler, which runs through runHandler inside
// the slot: a timer's handler as a tick of that timer (its repeated failure shows one box), any
// other as an action of the observer (a box every time).
template <typename Sender, typename Signal, typename Receiver, typename... Args>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)(Args...)) {
    constexpr QEvent::Type type =
        std::is_base_of_v<IntervalTimer, Sender> || std::is_base_of_v<QTimer, Sender>
            ? QEvent::Timer
            : QEvent::None;
    const QObject* const source = sender;
    return QObject::connect(sender, signal, receiver, [source, receiver, handler](Args... args) {
        runHandler(source, type, [&] { (receiver->*handler)(std::forward<Args>(args)...); });
    });
}

} // namespace ui
