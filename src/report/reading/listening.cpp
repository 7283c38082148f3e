// SPDX-License-Identifier: MIT
#include "report/reading/listening.h"

namespace report {

void ListeningTime::add(const core::JournalRow& row) {
    using core::JournalEvent;
    // A kept sound file begins only while listening, and says nothing more of it.
    if (row.event == JournalEvent::echo || row.event == JournalEvent::sound) {
        return;
    }
    const std::int64_t t = core::utcMilliseconds(row.utc);
    const bool goesOn = open_ && row.event != JournalEvent::start && t >= open_->to &&
                        t - open_->to <= longestSilence;
    if (goesOn) {
        open_->to = t;
    } else {
        close();
        if (row.event != JournalEvent::stop) {
            open_ = UtSpan{t, t};
        }
    }
    if (row.event == JournalEvent::stop) {
        close();
    }
}

void ListeningTime::close() {
    if (open_) {
        closed_.push_back(*open_);
        open_.reset();
    }
}

std::vector<UtSpan> ListeningTime::spans() const {
    std::vector<UtSpan> all = closed_;
    if (open_) {
        all.push_back(*open_);
    }
    return all;
}

} // namespace report
