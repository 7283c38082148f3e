// SPDX-License-Identifier: MIT
#include "ui/up_down.h"

#include "ui/handlers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace ui {

UpDown::UpDown(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), position_(minimum) {
    connectHandler(&repeat_, &QTimer::timeout, this, &UpDown::repeatHeld);
    repeat_.setSingleShot(true);
}

void UpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    held_ = event->position().y() < height() / 2.0 ? core::UpDownDirection::Up
                                                   : core::UpDownDirection::Down;
    runHandler(this, event->type(), [this] {
        step(held_);
        repeat_.start(firstRepeatMs);
    });
}

// A quick second click is one more press.
void UpDown::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        held_ = core::UpDownDirection::None;
        repeat_.stop();
        update();
    }
}

// The repeat timer starts again only after a step whose handler succeeded, so a failing
// handler ends the repeat.
void UpDown::repeatHeld() {
    step(held_);
    repeat_.start(repeatMs);
}

void UpDown::step(core::UpDownDirection direction) {
    const int next = position_ + (direction == core::UpDownDirection::Up ? 1 : -1);
    const bool inRange = next >= minimum_ && next <= maximum_;
    // A failing handler ends the step here: the position stays, and a press starts no repeat.
    if (changingEx_) {
        changingEx_(inRange ? direction : core::UpDownDirection::None);
    }
    if (inRange) {
        position_ = next;
        emit moved(position_);
    }
    update();
}

void UpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    const QRect arrows[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const bool up = i == 0;
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = arrows[i];
        const bool down = held_ == (up ? core::UpDownDirection::Up : core::UpDownDirection::Down);
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = arrows[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

} // namespace ui
