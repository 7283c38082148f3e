// SPDX-License-Identifier: MIT
#include "core/listening.h"

#include "core/journal.h"
#include "platform/clock_text.h"

#include <algorithm>

namespace core {
namespace {

constexpr std::int64_t minute = 60'000;

JournalRow rowAt(const platform::ClockReading& reading, JournalEvent event) {
    return {reading.utc, platform::clockText(platform::dayFraction(reading.local)), event};
}

} // namespace

void Listening::start() {
    const platform::ClockReading now = platform::clock().reading();
    on_ = true;
    lastRowUtc_ = utcMilliseconds(now.utc);
    appendJournalRow(rowAt(now, JournalEvent::start), now.local);
}

void Listening::stop() {
    const platform::ClockReading now = platform::clock().reading();
    on_ = false;
    appendJournalRow(rowAt(now, JournalEvent::stop), now.local);
}

void Listening::holdBegins() {
    press_ = platform::clock().reading();
    holdRegistrations_ = 0;
}

void Listening::registered() {
    ++holdRegistrations_;
}

void Listening::holdEnds() {
    const platform::ClockReading release = platform::clock().reading();
    JournalRow row = rowAt(press_, JournalEvent::echo);
    row.holdMilliseconds =
        std::max<std::int64_t>(0, utcMilliseconds(release.utc) - utcMilliseconds(press_.utc));
    row.registrations = holdRegistrations_;
    appendJournalRow(row, release.local);
}

void Listening::minuteTick() {
    if (!on_) {
        return;
    }
    const platform::ClockReading now = platform::clock().reading();
    const std::int64_t utc = utcMilliseconds(now.utc);
    if (utc - lastRowUtc_ < minute && utc >= lastRowUtc_) {
        return;
    }
    // Taken as written even when the append fails: the next try comes a minute later.
    lastRowUtc_ = utc;
    appendJournalRow(rowAt(now, JournalEvent::alive), now.local);
}

} // namespace core
