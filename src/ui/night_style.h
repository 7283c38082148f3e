// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

namespace ui {

// The program's style: the toolkit's own, drawn as it is by day. By night everything it draws —
// frames, scroll bars, buttons, the icons of the file dialogs and boxes, whatever colours the
// style mixes of its own (white glints, desaturated shades of the palette) — is shown in red
// alone: a red-dominated pixel keeps its red, any other takes a dim red of its brightness.
class NightStyle : public QProxyStyle {
    Q_OBJECT
public:
    NightStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment,
                        const QPixmap& pixmap) const override;
    // The menu bar's overflow icons are made when the button first shows (see deferredIcon).
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// A picture's pixels as the night style shows them; by day the picture as it is.
QImage inNightStyle(const QImage& picture);

} // namespace ui
