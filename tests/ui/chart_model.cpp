// SPDX-License-Identifier: MIT
#include "chart_model.h"

#include "platform/clock.h"
#include "ui/drawing_surface.h"

#include <algorithm>

namespace uitest {

QImage modelChart(const core::Tally& tally, QSize size, const QFont* font) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ui::DrawingSurface surface(picture, font == nullptr ? QFont() : *font);
    const int width = size.width();
    const int height = size.height();
    const int bottom = height - 30;
    surface.setFill(QColor(200, 200, 200));
    surface.rectangle(0, 0, width, height);
    surface.moveTo(30, 0);
    surface.lineTo(30, bottom);
    surface.lineTo(width, bottom);
    for (int i = 0; i <= height / 20; ++i) {
        surface.moveTo(30, bottom - 20 * i);
        surface.lineTo(width, bottom - 20 * i);
        if (font != nullptr) {
            surface.textOut(5, height - 34 - 20 * i, QString::number(20 * i));
        }
    }
    if (font != nullptr) {
        const platform::LocalTime t = platform::decodeDateValue(tally.slotTimes[0]);
        surface.textOut(25, height - 20,
                        QString::number(t.hour) + u':' + QString::number(t.minute));
        surface.textOut(30, bottom, QStringLiteral("|"));
    }
    surface.setFill(QColor(255, 0, 0));
    // Bars beyond the right edge draw nothing and are left out.
    const int last = std::min(tally.curSlot, std::max(width / 10, 0));
    for (int i = 0; i <= last; ++i) {
        const int hits = tally.slotHits[static_cast<std::size_t>(i)];
        surface.rectangle(30 + 10 * i, bottom - std::min(hits, bottom + 1), 40 + 10 * i, bottom);
    }
    return picture;
}

} // namespace uitest
