// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace ui {

// The 32 x 32 signal picture in the 16-colour palette: on black, a white meteor streak running
// down from the upper left to a blue burst at the right edge, and in the lower left a small
// bar chart, four red bars in a dark red frame. Also the window icon.
QImage signalPicture();

} // namespace ui
