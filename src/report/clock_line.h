#pragma once

#include "platform/locale_values.h"

#include <optional>
#include <string_view>

namespace report {

struct TimeOfDay {
    int hour = 0; // 0 to 23
    int minute = 0;
    int second = 0;

    bool operator==(const TimeOfDay&) const = default;
};

// Reads a log line as the clock text the program writes under any locale: the hour in one or
// two digits, the separator, two-digit minutes, the separator, two-digit seconds; 24-hour, or
// 12-hour with the AM or PM text after the time with a blank before it or before the time with
// a blank after it. The separator is the locale's or ":", the same at both places; the AM/PM
// texts are the locale's, compared without regard to ASCII case. Nothing else may stand on the
// line. Empty when the line is not such a text.
std::optional<TimeOfDay> readClockLine(std::string_view line, const platform::LocaleValues& locale);

} // namespace report
