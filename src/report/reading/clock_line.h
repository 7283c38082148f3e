// SPDX-License-Identifier: MIT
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

namespace detail {
// The program's own 24-hour text with ":", read where the caller's loop sees it whole: nothing
// but digits and colons carries no marker, which needs a blank.
inline std::optional<TimeOfDay> programsOwnText(std::string_view line) {
    if ((line.size() == 7 || line.size() == 8) && line[line.size() - 3] == ':' &&
        line[line.size() - 6] == ':') {
        const auto digit = [&](std::size_t i) {
            const auto d = static_cast<unsigned>(static_cast<unsigned char>(line[i]) - '0');
            return d < 10 ? static_cast<int>(d) : 100;
        };
        const std::size_t h = line.size() - 7; // 0 or 1: where the hour's last digit is
        const int hour = (h == 1 ? digit(0) * 10 : 0) + digit(h);
        const int minute = digit(h + 2) * 10 + digit(h + 3);
        const int second = digit(h + 5) * 10 + digit(h + 6);
        if (hour <= 23 && minute <= 59 && second <= 59) {
            return TimeOfDay{hour, minute, second};
        }
    }
    return std::nullopt;
}

// Every other form.
std::optional<TimeOfDay> anyClockText(std::string_view line, const platform::LocaleValues& locale);
} // namespace detail

// Reads a log line as the clock text the program writes under any locale: the hour in one or
// two digits, the separator, two-digit minutes, the separator, two-digit seconds; 24-hour, or
// 12-hour with the AM or PM text after the time with a blank before it or before the time with
// a blank after it. The separator is the locale's or ":", the same at both places; the AM/PM
// texts are the locale's, compared without regard to ASCII case. Nothing else may stand on the
// line. Empty when the line is not such a text.
inline std::optional<TimeOfDay> readClockLine(std::string_view line,
                                              const platform::LocaleValues& locale) {
    const std::optional<TimeOfDay> own = detail::programsOwnText(line);
    if (own) {
        return own;
    }
    // Most other lines fail here, without a call: the shortest text has seven bytes, and a digit
    // ends it or begins it, whichever side the AM or PM text stands on.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (line.size() < 7 || !(digit(line.front()) || digit(line.back()))) {
        return std::nullopt;
    }
    return detail::anyClockText(line, locale);
}

} // namespace report
