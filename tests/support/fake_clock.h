// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace testsupport {

// A clock that stands still until told to move; its pause moves it by the pause's length and
// records it. Installed for the life of the object. A live source's capture thread may read,
// pause and move it while the test's thread does: each of those is whole.
class FakeClock final : public platform::Clock {
public:
    explicit FakeClock(const platform::LocalTime& start);
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    ~FakeClock() override;

    platform::LocalTime now() const override;
    // UT is the local time less the offset set (0 unless told).
    platform::ClockReading reading() const override;
    void pause(std::uint32_t milliseconds) override;

    void advance(std::int64_t milliseconds);
    void set(const platform::LocalTime& t);
    void setUtcOffset(int minutes) { utcOffsetMinutes_ = minutes; }
    // From now on each reading moves the clock on by that much once it has been read, as the
    // real clock moves between two readings; 0 stands it still again.
    void stepOnEveryReading(std::int64_t milliseconds);

    // Read by the test once no other thread pauses.
    std::vector<std::uint32_t> pauses;

private:
    mutable std::atomic<std::int64_t> ms_; // milliseconds since 30 December 1899
    std::atomic<int> utcOffsetMinutes_ = 0;
    std::atomic<std::int64_t> step_ = 0;
    std::mutex pausing_;
};

platform::LocalTime at(int year, int month, int day, int hour, int minute, int second = 0,
                       int millisecond = 0);

} // namespace testsupport
