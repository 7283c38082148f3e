// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>

class QWidget;

namespace ui {

// The colours the chart is drawn in: the field (and the boxes of its texts), the bars' insides,
// the pen of every line and outline, and the texts.
struct ChartColours {
    QRgb field;
    QRgb bar;
    QRgb pen;
    QRgb text;
};

// The colours of one view of the program: the main window's own, its chart's, and (through the
// application's palette) every other window's.
struct ViewColours {
    QColor window;          // the client area and the header
    QColor caption;         // the header's captions
    QColor value;           // the header's values
    QColor clockBackground; // the clock label
    QColor clockText;
    QColor chartArea; // around and under the chart
    ChartColours chart;
};

// The design's colours: maroon, sky blue, cream, green, the grey chart with red bars and black
// lines and texts; the other windows in the toolkit's own palette.
const ViewColours& dayColours();
// Dim red on black, for eyes kept adapted to the dark: red light alone, which the eye's rods
// barely see, and no brighter than it needs to be read.
const ViewColours& nightColours();

// Puts the night view or the day's in force for every window of the program: the application's
// palette (dialogs, boxes, menus, the toolkit's own windows) now, the main window as it asks for
// the colours in force.
void applyView(bool night);
bool nightViewInForce();
const ViewColours& viewColours();

// The colours of a window around a picture drawn on white by day and on black by night (the
// month's, the activity's): its background and its texts as the picture's.
void paintPictureWindow(QWidget& window, bool night);

// A picture as the view in force shows it: as it is by day; by night each pixel in dim red of
// the pixel's brightness.
QImage inViewColours(const QImage& picture);

} // namespace ui
