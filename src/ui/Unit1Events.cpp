// SPDX-License-Identifier: MIT
// Вид -> "События": the night's echoes of the hand and the detector, to hear and mark.

#include "ui/Unit1.h"

#include "ui/events_window.h"
#include "ui/view_colours.h"

void TForm1::eventsItemClick() {
    if (!eventsWindow_) {
        eventsWindow_ = std::make_unique<ui::EventsWindow>(this);
        eventsWindow_->move(x() + 60, y() + 80);
        eventsWindow_->setNight(ui::nightViewInForce());
    }
    eventsWindow_->open();
}
