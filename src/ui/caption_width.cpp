// SPDX-License-Identifier: MIT
#include "ui/caption_width.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

namespace ui {
namespace {

// Title bars are commonly drawn in bold sans of 10 to 11 points, about 15 pixels at 96 dpi.
constexpr int smallestTitlePixels = 15;
// The icon and the minimise, maximise and close buttons.
constexpr int titleBarSlots = 4;
constexpr int edges = 16;

} // namespace

int captionWidth(const QString& caption) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setPixelSize(std::max(QFontInfo(font).pixelSize(), smallestTitlePixels));
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A button is about as wide as the bar is high, a line of the title font with its padding.
    const int slot = metrics.height() + 10;
    return metrics.horizontalAdvance(caption) + titleBarSlots * slot + edges;
}

} // namespace ui
