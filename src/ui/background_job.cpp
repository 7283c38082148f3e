// SPDX-License-Identifier: MIT
#include "ui/background_job.h"

#include <exception>

namespace ui {

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent) {}

BackgroundJob::~BackgroundJob() {
    cancel_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool BackgroundJob::start(std::function<Delivery()> work,
                          std::function<void(const QString&)> failed) {
    if (running_) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join(); // ended already: its delivery has run
    }
    running_ = true;
    thread_ = std::thread([this, work = std::move(work), failed = std::move(failed)] {
        Delivery delivery;
        try {
            delivery = work();
        } catch (const std::exception& e) {
            delivery = [failed, message = QString::fromUtf8(e.what())] { failed(message); };
        }
        // Queued to this object: dropped with it, should it go first.
        QMetaObject::invokeMethod(
            this,
            [this, delivery = std::move(delivery)] {
                finish();
                if (delivery) {
                    delivery();
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}

void BackgroundJob::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
    running_ = false;
}

} // namespace ui
