// SPDX-License-Identifier: MIT
#include "platform/ut_time.h"

#include "platform/plain_number.h"

#include <ctime>

namespace platform {
namespace {

std::int64_t milliseconds(const LocalTime& fields) {
    return utInstant(fields) * 1000 + fields.millisecond;
}

} // namespace

std::optional<LocalTime> readUtcText(std::string_view text) {
    constexpr std::string_view form = "0000-00-00T00:00:00.000Z";
    if (text.size() != form.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] != '0' && text[i] != form[i]) {
            return std::nullopt;
        }
    }
    const auto field = [&](std::size_t at, std::size_t width) {
        return fixedDigits(text, at, width).value_or(-1);
    };
    const LocalTime t{field(0, 4),  field(5, 2),  field(8, 2), field(11, 2),
                      field(14, 2), field(17, 2), field(20, 3)};
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0) {
        return std::nullopt;
    }
    // A real date's value decodes to the same fields; 31 April does not.
    const LocalTime back = decodeDateValue(dateValue(t));
    if (back.month != t.month || back.day != t.day) {
        return std::nullopt;
    }
    return t;
}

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

LocalTime utFieldsOfMs(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    LocalTime fields = utFields(seconds);
    fields.millisecond = static_cast<int>(ms - seconds * 1000);
    return fields;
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
