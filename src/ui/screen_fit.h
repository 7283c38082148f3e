// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>

class QApplication;
class QWidget;

namespace ui {

// Where a window of that outer frame goes on a screen of that free area: where it is when it
// lies wholly on it; else moved in by as little as it takes, and cut to the area when it is
// larger (its top left then at the area's).
QRect fitOnScreen(const QRect& frame, const QRect& available);

// The frame the window has around its client area: as the window system reports it once the
// window has been shown, until then an allowance of a caption and borders.
QMargins frameMarginsOf(const QWidget& window);

// Places the window, outer frame and all, wholly on the free area of the screen it is on: one
// never placed by the program is first centred over the window it belongs to.
void placeOnScreen(QWidget& window);

// Every window of the application, the toolkit's own dialogs and boxes too, placed on its
// screen each time it is shown.
void keepWindowsOnScreen(QApplication& application);

} // namespace ui
