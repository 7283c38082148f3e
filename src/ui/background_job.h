// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace ui {

// One piece of work at a time on a thread of its own, so that the event loop's thread (the
// timers' ticks, the input) never waits for it: a send over the network, a month of logs read.
// The work returns what is to be done with its result, which then runs on the event loop's
// thread, like any event; a failure of the work (an exception) is handed there as its message.
// The work must touch nothing the event loop's thread uses.
class BackgroundJob : public QObject {
    Q_OBJECT
public:
    using Delivery = std::function<void()>;

    explicit BackgroundJob(QObject* parent);
    // Asks the running work to stop (see cancelRequested) and waits for it.
    ~BackgroundJob() override;

    // Starts the work unless work is running still; whether it started.
    bool start(std::function<Delivery()> work, std::function<void(const QString&)> failed);
    bool running() const { return running_; }
    // Set once the job is going away: work that can break off (a send) should.
    const std::atomic<bool>* cancelRequested() const { return &cancel_; }

private:
    void finish();

    std::thread thread_;
    bool running_ = false;
    std::atomic<bool> cancel_{false};
};

} // namespace ui
