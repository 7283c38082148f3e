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
    const platform::LocalTime reading =
        platform::decodeDateValue(static_cast<double>(ms_) / 86'400'000.0);
    ms_ += step_;
    return reading;
}

platform::ClockReading FakeClock::reading() const {
    const std::int64_t utc = ms_ - std::int64_t{utcOffsetMinutes_} * 60'000;
    return {now(), platform::decodeDateValue(static_cast<double>(utc) / 86'400'000.0)};
}

void FakeClock::pause(std::uint32_t milliseconds) {
    pauses.push_back(milliseconds);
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
