// SPDX-License-Identifier: MIT
#include "support/fake_clock.h"

#include <cmath>

namespace testsupport {

FakeClock::FakeClock(const platform::LocalTime& start) {
    set(start);
    platform::installClock(this);
}

FakeClock::~FakeClock() {
    platform::installClock(nullptr);
}

platform::LocalTime FakeClock::now() const {
    return platform::decodeDateValue(static_cast<double>(ms_.fetch_add(step_)) / 86'400'000.0);
}

platform::ClockReading FakeClock::reading() const {
    const std::int64_t local = ms_.fetch_add(step_);
    const std::int64_t utc = local - std::int64_t{utcOffsetMinutes_} * 60'000;
    return {platform::decodeDateValue(static_cast<double>(local) / 86'400'000.0),
            platform::decodeDateValue(static_cast<double>(utc) / 86'400'000.0)};
}

void FakeClock::pause(std::uint32_t milliseconds) {
    {
        const std::scoped_lock lock(pausing_);
        pauses.push_back(milliseconds);
    }
    advance(milliseconds);
}

void FakeClock::advance(std::int64_t milliseconds) {
    ms_ += milliseconds;
}

void FakeClock::stepOnEveryReading(std::int64_t milliseconds) {
    step_ = milliseconds;
}

void FakeClock::set(const platform::LocalTime& t) {
    ms_ = std::llround(platform::dateValue(t) * 86'400'000.0);
}

platform::LocalTime at(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    return {year, month, day, hour, minute, second, millisecond};
}

} // namespace testsupport
