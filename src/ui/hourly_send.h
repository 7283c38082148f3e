// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "report/sending/ftp_upload.h"
#include "ui/background_job.h"
#include "ui/interval_timer.h"

#include <QObject>
#include <functional>
#include <optional>

namespace ui {

// The station's hourly work: at each full hour of UT, tells who wants to know (the month
// window), and when «Автоматическая отправка» is on, makes the month of the hour just ended
// afresh and sends its pair in the background, so that no tick of the main window waits for
// the network. A failed send shows the error box as a failing timer does: once for a failure
// that repeats hour after hour, again when it changes or after a send went through; it is
// tried again at the next hour. A send still running at the next hour lets that hour pass.
class HourlySend : public QObject {
    Q_OBJECT
public:
    // Reads from the settings file whether sending is on.
    explicit HourlySend(QObject* parent);

    void setAutoUpload(bool on) { autoUpload_ = on; }
    bool autoUpload() const { return autoUpload_; }
    bool sending() const { return job_->running(); }
    // For tests: how long a send may wait on the server.
    void setLimits(const report::UploadLimits& limits) { limits_ = limits; }

    // Ticks every second and looks at the clock for a new hour.
    IntervalTimer* rmobTimer;

    // Called when a new hour of UT begins, with its start, inside the tick: a failure it throws
    // fails the tick, and the hour's send waits.
    using NewHour = std::function<void(platform::UtInstant hourStart)>;
    void setNewHour(NewHour handler) { newHour_ = std::move(handler); }

    // At each tick of rmobTimer.
    void rmobTimerTimer();

signals:
    // A send went through: the addresses of the files sent.
    void sent(const QStringList& addresses);

private:
    void send(platform::UtInstant hourStart);

    NewHour newHour_;
    BackgroundJob* job_;
    bool autoUpload_ = false;
    std::optional<platform::UtInstant> hour_;
    report::UploadLimits limits_;
};

} // namespace ui
