// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// A control through which the observer holds the signal: the signal picture now, a key later.
// Its own press and release events set and clear the signal. A release made while another window
// has the input (an error box, a dialog, another program's window) never reaches it; so before
// each registration the main window asks every such control to notice a release from the state
// the window system reports.
class SignalControl {
public:
    virtual ~SignalControl() = default;
    // Ends the signal when the system reports released what this control saw pressed.
    virtual void noticeRelease() = 0;
};

} // namespace ui
