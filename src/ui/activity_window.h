// SPDX-License-Identifier: MIT
#pragma once

#include "ui/activity_plot.h"
#include "ui/background_job.h"
#include "ui/secondary_window.h"

#include <QLabel>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace ui {

// «Вид» → «Активность»: the counts per UT hour of a night, a week or the month up to a date,
// hand and detector, against the station's sporadic background, with the radiants of the
// showers active then; the hour under the pointer told below. Read afresh in the background when
// it opens, when the range or the date changes, and at each new hour while it is shown. Saves
// its plot as PNG or SVG. In the night view, in the night's colours.
class ActivityWindow : public SecondaryWindow {
    Q_OBJECT
public:
    ActivityWindow();

    // Shows the window and reads the span afresh.
    void open();
    // Reads the span afresh as of the instant (the clock's now when not given); the date follows
    // the instant while it was today's.
    void refresh();
    void refreshAt(platform::UtInstant now);
    void setNight(bool night);
    // The station's place, east and north positive.
    void setStation(double latitude, double longitude);
    bool refreshing() const { return job_->running(); }
    ActivityRange range() const;
    // The plot as PNG, or as SVG when the name ends in ".svg"; throws std::runtime_error with
    // the observer's message when the file cannot be written.
    void savePicture(const QString& path) const;

    ActivityPlot* plot;
    QRadioButton* nightRange;
    QRadioButton* weekRange;
    QRadioButton* monthRange;
    QDateEdit* date;         // the last day of the span (UT)
    QPushButton* saveButton; // «Сохранить рисунок...»
    QLabel* header;          // the span and its totals
    QLabel* status;          // the hour under the pointer, or what the window is doing

signals:
    // A span has been shown (tests and the benchmark wait for it).
    void shown();

private:
    void rangeClicked(int id);
    void dateChanged(const QDate& shown);
    void read();
    void readAgainIfAsked();
    void showData(const ActivityData& activity);
    void saveClick();

    BackgroundJob* job_;
    bool night_ = false;
    double latitude_ = 0;
    double longitude_ = 0;
    platform::UtInstant now_ = 0;
    // Whether the date still follows the clock (not changed by the observer).
    bool dateIsToday_ = true;
    // A change came while a span was being read.
    bool again_ = false;
};

} // namespace ui
