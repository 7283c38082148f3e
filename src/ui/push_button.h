// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <QString>

namespace ui {

// A push button that Enter presses while it has the focus, as Space does, but only with none of
// Shift, Ctrl and Alt held.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
