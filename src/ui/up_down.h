#pragma once

#include "core/up_down_direction.h"

#include <QTimer>
#include <QWidget>

namespace ui {

// Vertical up-down arrows tied to no other control: a position from minimum to maximum in
// steps of 1, without wrapping. A press on an arrow, and each repeat while it is held, first
// reports its direction through changingEx (None when the step would leave the range), then
// moves the position and reports it through moved.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, QWidget* parent);

    int position() const { return position_; }
    // One step as a press on that arrow makes; the arrow keys of a bound edit box use it.
    void step(core::UpDownDirection direction);

    // Pause before the first repeat of a held arrow, and between repeats.
    static constexpr int firstRepeatMs = 400;
    static constexpr int repeatMs = 100;

signals:
    void changingEx(core::UpDownDirection direction);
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
    core::UpDownDirection held_ = core::UpDownDirection::None;
    QTimer repeat_{this};
};

} // namespace ui
