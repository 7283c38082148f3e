// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "report/network/colorgramme.h"
#include "ui/background_job.h"
#include "ui/month_picture.h"
#include "ui/secondary_window.h"

#include <QLabel>

namespace ui {

// «Вид» → «Месяц»: the current month of UT as the report counts it from the journal and the
// logs, its colorgramme with the codes of the strong showers under the days of their peaks, and
// today's hours, with the count of the hour under the pointer. Made
// afresh in the background when it opens and at each new hour while it is shown; until then
// it shows what it had. In the night view, in the night's colours.
class MonthWindow : public SecondaryWindow {
    Q_OBJECT
public:
    MonthWindow();

    // Shows the window and makes the month afresh.
    void open();
    // Makes the month of the instant afresh, as of then (the clock's now when not given).
    void refresh();
    void refreshAt(platform::UtInstant now);
    void setNight(bool night);
    bool night() const { return night_; }
    bool refreshing() const { return job_->running(); }

    MonthPicture* picture;
    QLabel* header; // the month and its totals
    QLabel* gaps;   // what the station still lacks for the network's files; hidden when nothing
    QLabel* status; // the hour under the pointer, or what the window is doing

signals:
    // A month has been shown (tests wait for it).
    void shown();

private:
    void showMonth(const report::HourGrid& grid, platform::UtInstant now, const QString& gapsText,
                   const std::vector<report::DayMark>& marks);

    BackgroundJob* job_;
    bool night_ = false;
    std::optional<report::HourGrid> grid_;
    std::vector<report::DayMark> marks_;
    platform::UtInstant now_ = 0;
};

} // namespace ui
