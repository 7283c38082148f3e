// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace ui {

// Whether the key of that native scan code (on X11 the key code its events carry) is held down
// at this moment, as the window system itself reports it, whichever window has the input;
// nothing where it reports none (only X11 does here).
std::optional<bool> reportedKeyDown(quint32 nativeScanCode);

// Makes reportedKeyDown answer from the given source; an empty one puts the window system's back.
// For tests.
void reportKeysFrom(std::function<std::optional<bool>(quint32)> source);

} // namespace ui
