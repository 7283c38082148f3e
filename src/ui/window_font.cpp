// SPDX-License-Identifier: MIT
#include "ui/window_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace ui {
namespace {

QFont designFamilies(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

// The widest caption of the header and the room it has there, from its column to the next.
constexpr int widestCaptionRoom = 112;

// How much narrower a font other than the layout's must be drawn for the header's widest caption
// to fit its room, in per cent; 100 for the layout's own faces.
int fallbackStretch() {
    static const int stretch = [] {
        const QFont font = designFamilies(11);
        const QFontInfo resolved(font);
        if (resolved.family() == QLatin1String("MS Sans Serif") ||
            resolved.styleName().contains(QLatin1String("Condensed"))) {
            return 100;
        }
        const int width =
            QFontMetrics(font).horizontalAdvance(QStringLiteral("Предыдущий сигнал:"));
        return width <= widestCaptionRoom ? 100 : std::max(50, 100 * widestCaptionRoom / width);
    }();
    return stretch;
}

} // namespace

// The condensed DejaVu comes closest to the widths of "MS Sans Serif", so texts laid out for it
// keep clear of each other. Without it (fonts-dejavu-extra not installed), the font that stands
// in is drawn narrower, as far as the header's widest caption needs.
QFont windowFont(int pixelHeight) {
    QFont font = designFamilies(pixelHeight);
    if (const int stretch = fallbackStretch(); stretch != 100) {
        font.setStretch(stretch);
    }
    return font;
}

} // namespace ui
