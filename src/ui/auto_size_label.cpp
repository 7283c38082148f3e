// SPDX-License-Identifier: MIT
#include "ui/auto_size_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>

namespace ui {

AutoSizeLabel::AutoSizeLabel(const QString& text, const QColor& textColour,
                             const QColor& background, QWidget* parent)
    : QLabel(parent) {
    setColours(textColour, background);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    QLabel::setText(text);
    fitText();
}

void AutoSizeLabel::setColours(const QColor& textColour, const QColor& background) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColour);
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
}

// The clock label is set on every tick, mostly to the text it has; measuring that again would
// cost a shaping of the text each time.
void AutoSizeLabel::setText(const QString& text) {
    if (text == QLabel::text()) {
        return;
    }
    QLabel::setText(text);
    fitText();
}

// As wide as the text and one line high.
void AutoSizeLabel::fitText() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

void AutoSizeLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitText();
    }
}

// The label takes its mouse events itself (its plain text has no interaction of QLabel's), so a
// release reaches it wherever the press started on it.
void AutoSizeLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void AutoSizeLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        emit clicked();
    }
}

void AutoSizeLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = false;
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

} // namespace ui
