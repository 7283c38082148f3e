// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace platform {
namespace {

constexpr double msPerDay = 86'400'000.0;

LocalTime fields(const std::tm& parts, int millisecond) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     millisecond};
}

class SystemClock final : public Clock {
public:
    LocalTime now() const override { return reading().local; }
    ClockReading reading() const override {
        const auto stamp = std::chrono::system_clock::now();
        const auto sinceEpoch = stamp.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
        const std::time_t whole = static_cast<std::time_t>(seconds.count());
        std::tm local{};
        localtime_r(&whole, &local);
        std::tm utc{};
        gmtime_r(&whole, &utc);
        return {fields(local, static_cast<int>(ms)), fields(utc, static_cast<int>(ms))};
    }
    void pause(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SystemClock systemClock;
Clock* current = &systemClock;

// Days from 1 March of year 0 of the proleptic Gregorian calendar; the usual civil-day formula.
long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

const long long epochDays = daysFromCivil(1899, 12, 30);

} // namespace

Clock& clock() {
    return *current;
}

void installClock(Clock* replacement) {
    current = replacement ? replacement : &systemClock;
}

double dayFraction(const LocalTime& t) {
    const double ms =
        t.hour * 3'600'000.0 + t.minute * 60'000.0 + t.second * 1'000.0 + t.millisecond;
    return ms / msPerDay;
}

double dateValue(const LocalTime& t) {
    return static_cast<double>(daysFromCivil(t.year, t.month, t.day) - epochDays) + dayFraction(t);
}

LocalTime decodeDateValue(double value) {
    const long long totalMs = std::llround(value * msPerDay);
    long long days = totalMs / 86'400'000;
    long long ms = totalMs % 86'400'000;
    if (ms < 0) {
        ms += 86'400'000;
        --days;
    }
    // Inverse of daysFromCivil.
    const long long z = days + epochDays;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp + (mp < 10 ? 3 : -9);
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    LocalTime t;
    t.year = static_cast<int>(y);
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(ms / 3'600'000);
    t.minute = static_cast<int>(ms / 60'000 % 60);
    t.second = static_cast<int>(ms / 1'000 % 60);
    t.millisecond = static_cast<int>(ms % 1'000);
    return t;
}

double timeNow() {
    return dayFraction(clock().now());
}

} // namespace platform
