// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace ui {

// The font of the program's windows: "MS Sans Serif" where it exists, else a small sans-serif
// font of the same pixel height, the condensed DejaVu where it is installed; any other drawn
// narrower so that the header's texts keep clear of each other.
QFont windowFont(int pixelHeight);

} // namespace ui
