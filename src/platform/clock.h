// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// A reading of the local wall clock, Gregorian calendar, to the millisecond.
struct LocalTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// One instant as the local wall clock and as UT (the same fields, in UT) show it.
struct ClockReading {
    LocalTime local;
    LocalTime utc;
};

// The one seam through which all time flows: the local clock and the blocking pause. Tests
// install a fake whose pause moves its own time forward, so nothing waits on the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    // The local time and UT of one instant, for records that must stay true across a change of
    // the zone's offset.
    virtual ClockReading reading() const = 0;
    // Blocks the calling thread for the given number of milliseconds.
    virtual void pause(std::uint32_t milliseconds) = 0;
};

// The clock in force: the system's unless a test has installed another.
Clock& clock();
// Installs a clock for the whole program; nullptr puts the system clock back.
void installClock(Clock* replacement);

// Time of day as a fraction of a day: 0 <= value < 1.
double dayFraction(const LocalTime& t);
// Days since 30 December 1899 plus the time of day as a fraction.
double dateValue(const LocalTime& t);
// Breaks a date value (or a bare day fraction, which is day 0) into its parts, rounding to the
// nearest millisecond first.
LocalTime decodeDateValue(double value);

// The clock's time of day now, as a day fraction.
double timeNow();

} // namespace platform
