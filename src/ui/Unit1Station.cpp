// SPDX-License-Identifier: MIT
// The station on the network: Обсерватория -> "Станция RMOB..." edits the section "rmob" of
// the settings, Вид -> "Месяц" shows the month as the report counts it, and the hourly send
// makes and sends the month's pair at each full hour when the station asks for it.

#include "report/report_errors.h"
#include "report/station/observer_code.h"
#include "ui/Unit1.h"
#include "ui/activity_window.h"
#include "ui/handlers.h"
#include "ui/hourly_send.h"
#include "ui/month_window.h"
#include "ui/station_dialog.h"
#include "ui/view_colours.h"

void TForm1::createStation() {
    hourlySend = new ui::HourlySend(this);
    hourlySend->setNewHour([this](platform::UtInstant hourStart) { stationNewHour(hourStart); });
}

void TForm1::stationNewHour(platform::UtInstant hourStart) {
    if (monthWindow_ && monthWindow_->isVisible()) {
        monthWindow_->refreshAt(hourStart);
    }
    if (activityWindow_ && activityWindow_->isVisible()) {
        activityWindow_->refreshAt(hourStart);
    }
}

void TForm1::stationSaved(const report::StoredStation& station) {
    hourlySend->setAutoUpload(station.autoUpload);
}

void TForm1::stationItemClick() {
    if (!stationForm_) {
        stationForm_ = std::make_unique<TStationForm>();
        ui::connectHandler(stationForm_.get(), &TStationForm::saved, this, &TForm1::stationSaved);
    }
    std::string code;
    try {
        code = report::observerCode(observerName);
    } catch (const report::ReportError&) {
        // A name that gives no code leaves the field without a default.
    }
    stationForm_->move(x() + 140, y() + 50);
    stationForm_->fill(code, placeName);
    stationForm_->showModal();
}

void TForm1::monthItemClick() {
    if (!monthWindow_) {
        monthWindow_ = std::make_unique<ui::MonthWindow>();
        monthWindow_->move(x() + 40, y() + 60);
        monthWindow_->setNight(ui::nightViewInForce());
    }
    monthWindow_->open();
}
