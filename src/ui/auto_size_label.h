// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace ui {

// A label that sizes itself to its text every time the text is set, painting its background
// in its own colour, and again when its font changes. setText hides QLabel's so that every caption
// change through this type resizes the label.
class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    AutoSizeLabel(const QString& text, const QColor& textColour, const QColor& background,
                  QWidget* parent);

    void setText(const QString& text);
    void setColours(const QColor& textColour, const QColor& background);

signals:
    // A press and release of the left button on the label; the second press of a double click
    // is not a click of its own.
    void clicked();
    void doubleClicked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fitText();

    bool pressed_ = false;
};

} // namespace ui
