#include "ui/auto_size_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>

namespace ui {

AutoSizeLabel::AutoSizeLabel(const QString& text, const QColor& textColour,
                             const QColor& background, QWidget* parent)
    : QLabel(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColour);
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setText(text);
}

void AutoSizeLabel::setText(const QString& text) {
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

} // namespace ui
