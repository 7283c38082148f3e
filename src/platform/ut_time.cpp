// SPDX-License-Identifier: MIT
#include "platform/ut_time.h"

#include <ctime>

namespace platform {
namespace {

std::int64_t milliseconds(const LocalTime& fields) {
    return utInstant(fields) * 1000 + fields.millisecond;
}

} // namespace

UtInstant utInstant(const LocalTime& t) {
    std::tm parts{};
    parts.tm_year = t.year - 1900;
    parts.tm_mon = t.month - 1;
    parts.tm_mday = t.day;
    parts.tm_hour = t.hour;
    parts.tm_min = t.minute;
    parts.tm_sec = t.second;
    return static_cast<UtInstant>(::timegm(&parts));
}

LocalTime utFields(UtInstant instant) {
    const auto whole = static_cast<std::time_t>(instant);
    std::tm parts{};
    ::gmtime_r(&whole, &parts);
    return calendarFields(parts);
}

LocalTime calendarFields(const std::tm& parts) {
    return {parts.tm_year + 1900,
            parts.tm_mon + 1,
            parts.tm_mday,
            parts.tm_hour,
            parts.tm_min,
            parts.tm_sec,
            0};
}

std::int64_t utNowMs() {
    return milliseconds(clock().reading().utc);
}

std::int64_t localOffsetNowMs() {
    const ClockReading reading = clock().reading();
    return milliseconds(reading.local) - milliseconds(reading.utc);
}

} // namespace platform
