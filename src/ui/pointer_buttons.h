// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>
#include <functional>
#include <optional>

namespace ui {

// The mouse buttons held down at this moment, as the window system itself reports them, whichever
// window has the input; nothing where it reports none (only X11 does here).
std::optional<Qt::MouseButtons> reportedMouseButtons();

// Makes reportedMouseButtons answer from the given source; an empty one puts the window system's
// back. For tests.
void reportMouseButtonsFrom(std::function<std::optional<Qt::MouseButtons>()> source);

} // namespace ui
