#pragma once

#include <QFont>

namespace ui {

// The font of the program's windows: "MS Sans Serif" where it exists, else a small sans-serif
// font of the same pixel height.
QFont windowFont(int pixelHeight);

} // namespace ui
