// SPDX-License-Identifier: MIT
// Вид -> "Активность": the counts of the station against its background and the showers, in a
// window of its own.

#include "ui/Unit1.h"

#include "ui/activity_window.h"
#include "ui/view_colours.h"

void TForm1::activityItemClick() {
    if (!activityWindow_) {
        activityWindow_ = std::make_unique<ui::ActivityWindow>();
        activityWindow_->move(x() + 60, y() + 80);
        activityWindow_->setNight(ui::nightViewInForce());
    }
    activityWindow_->setStation(latitude, longitude);
    activityWindow_->open();
}
