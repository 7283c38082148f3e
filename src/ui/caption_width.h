// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace ui {

// How wide a window must be for a window manager to show its whole caption in the title bar: the
// caption in a bold title font, at least as large as desktops commonly draw titles, and room
// beside it for the window's icon and three buttons. The window manager's own font is not known
// to the program, so this errs on the wide side.
int captionWidth(const QString& caption);

} // namespace ui
