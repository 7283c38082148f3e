// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace ui {

// A mark sent through the window system that comes back behind all the input the window system
// had for the program when the mark was sent: the way to know that this input has been
// dispatched, whichever order the event dispatcher gives to input and timers.
class InputMark {
public:
    virtual ~InputMark() = default;
    // Sends a mark; back runs from the event loop once the input queued before it has been
    // dispatched. False, and back is dropped, when the window system offers no such mark.
    virtual bool send(std::function<void()> back) = 0;
};

// The window system's marks: on X11 a client message that the program sends itself through the
// server; elsewhere none.
InputMark& windowSystemMark();
// Puts another mark in its place; nullptr puts the window system's back. For tests.
void installInputMark(InputMark* replacement);

} // namespace ui
