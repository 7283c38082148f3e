#pragma once

#include "ui/error_box.h"
#include "ui/interval_timer.h"

#include <QObject>
#include <QTimer>
#include <exception>
#include <type_traits>
#include <utility>

namespace ui {

// No exception of a handler unwinds through the toolkit's code, which is not written for it.
// Every place where the toolkit calls the program's code that can fail catches right there:
// a connection to a handler is made by connectHandler, an event override runs its handling
// through runHandler, and a signal of ours whose emitter goes on by the handler's outcome is
// emitted through emitHandingBack. What the application's dispatch catches after that is a
// fault of this rule.

// Where the failure of a handler connected by connectHandler goes when it is not reported in
// its slot: set by emitHandingBack for its emit, null outside.
std::exception_ptr*& failureHandedBack();

// Sets failureHandedBack for its lifetime.
class FailuresHandedTo {
public:
    explicit FailuresHandedTo(std::exception_ptr* to)
        : outer_(std::exchange(failureHandedBack(), to)) {}
    FailuresHandedTo(const FailuresHandedTo&) = delete;
    FailuresHandedTo& operator=(const FailuresHandedTo&) = delete;
    ~FailuresHandedTo() { failureHandedBack() = outer_; }

private:
    std::exception_ptr* outer_;
};

// Emits through emitting (a lambda that emits a signal of ours) and throws the failure of a
// handler connected by connectHandler once the emit has returned, as if the handler had thrown
// into the emitter: what the emitter does after the emit is skipped, and its own runHandler
// reports the failure under its own receiver.
template <typename Emit> void emitHandingBack(Emit&& emitting) {
    std::exception_ptr failure;
    {
        const FailuresHandedTo handedBack(&failure);
        emitting();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Connects the sender's signal to the receiver's handler, which runs through runHandler inside
// the slot: a timer's handler as a tick of that timer (its repeated failure shows one box), any
// other as an action of the observer (a box every time). Inside emitHandingBack the failure goes
// back to the emitter instead.
template <typename Sender, typename Signal, typename Receiver, typename... Args>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)(Args...)) {
    constexpr QEvent::Type type =
        std::is_base_of_v<IntervalTimer, Sender> || std::is_base_of_v<QTimer, Sender>
            ? QEvent::Timer
            : QEvent::None;
    const QObject* const source = sender;
    return QObject::connect(sender, signal, receiver, [source, receiver, handler](Args... args) {
        const auto handle = [&] { (receiver->*handler)(std::forward<Args>(args)...); };
        std::exception_ptr* const emitter = failureHandedBack();
        // The handler's own emits hand nothing back to an emitter further out.
        const FailuresHandedTo ownEmits(nullptr);
        if (emitter == nullptr) {
            runHandler(source, type, handle);
            return;
        }
        try {
            handle();
        } catch (...) {
            *emitter = std::current_exception();
        }
    });
}

} // namespace ui
