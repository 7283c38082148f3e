// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

namespace ui {

// The program's connection to the X server when its windows are X11 windows (Qt's xcb
// platform); nullptr on any other platform, the offscreen one of the tests included.
xcb_connection_t* x11Connection();

} // namespace ui
