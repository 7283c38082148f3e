// SPDX-License-Identifier: MIT
#pragma once

#include "core/up_down_direction.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace ui {

// Vertical up-down arrows tied to no other control: a position from minimum to maximum in
// steps of 1, without wrapping. A press on an arrow, and each repeat while it is held, first
// calls its changing handler with the direction (None when the step would leave the range),
// then moves the position and reports it through moved.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, QWidget* parent);

    // Called before each step, inside the press or the repeat that makes it: a failure it throws
    // ends the step there, the position kept and no repeat started, and is that press's or
    // repeat's own.
    using ChangingEx = std::function<void(core::UpDownDirection direction)>;
    void setChangingEx(ChangingEx handler) { changingEx_ = std::move(handler); }

    int position() const { return position_; }
    // One step as a press on that arrow makes; the arrow keys of a bound edit box use it.
    void step(core::UpDownDirection direction);

    // Pause before the first repeat of a held arrow, and between repeats.
    static constexpr int firstRepeatMs = 400;
    static constexpr int repeatMs = 100;

signals:
    void moved(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repeatHeld();

    int minimum_;
    int maximum_;
    int position_;
    ChangingEx changingEx_;
    core::UpDownDirection held_ = core::UpDownDirection::None;
    QTimer repeat_{this};
};

} // namespace ui
