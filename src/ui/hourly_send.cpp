// SPDX-License-Identifier: MIT
#include "ui/hourly_send.h"

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "report/sending/month_send.h"
#include "report/sending/netrc_file.h"
#include "report/station/station_settings.h"
#include "ui/error_box.h"
#include "ui/handlers.h"

#include <QStringList>

namespace ui {

HourlySend::HourlySend(QObject* parent)
    : QObject(parent), rmobTimer(new IntervalTimer(1000, this)), job_(new BackgroundJob(this)),
      autoUpload_(report::readAutoUpload(platform::settingsFileName)) {
    rmobTimer->setObjectName(QStringLiteral("rmobTimer"));
    connectHandler(rmobTimer, &IntervalTimer::timeout, this, &HourlySend::rmobTimerTimer);
}

void HourlySend::rmobTimerTimer() {
    const platform::UtInstant now = platform::utInstant(platform::clock().reading().utc);
    const platform::UtInstant hourStart = now - now % platform::secondsPerHour;
    const bool first = !hour_;
    if (!first && *hour_ == hourStart) {
        return;
    }
    hour_ = hourStart;
    if (first) {
        return; // the program's start is no full hour
    }
    // A failing refresh ends the tick here: the hour's send waits.
    if (newHour_) {
        newHour_(hourStart);
    }
    if (autoUpload_) {
        send(hourStart);
    }
}

// A send's outcome is kept under this object, not under rmobTimer: the timer's own ticks, one
// a second, complete and would make the same failure an hour later look new.
void HourlySend::send(platform::UtInstant hourStart) {
    // The hour just ended is the last whole one: at 00:00 of the first, the month before ends.
    const report::Month month = report::monthOf(hourStart - 1);
    const std::string netrc = report::netrcPath();
    const report::UploadLimits limits = limits_;
    const std::atomic<bool>* cancel = job_->cancelRequested();
    job_->start(
        [this, month, hourStart, netrc, limits, cancel]() -> BackgroundJob::Delivery {
            const std::vector<std::string> addresses =
                report::sendMonth({.month = month, .now = hourStart}, platform::settingsFileName,
                                  netrc, limits, cancel);
            return [this, addresses] {
                QStringList list;
                for (const std::string& address : addresses) {
                    list << QString::fromStdString(address);
                }
                handlerCompleted(this, QEvent::Timer);
                emit sent(list);
            };
        },
        [this](const QString& message) { reportFailure(this, QEvent::Timer, message); });
}

} // namespace ui
