#include "ui/window_font.h"

#include <QStringList>

namespace ui {

// The condensed DejaVu comes closest to the widths of "MS Sans Serif", so texts laid out for it
// keep clear of each other.
QFont windowFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace ui
