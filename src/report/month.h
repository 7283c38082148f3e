// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"

#include <string>
#include <string_view>

namespace report {

// A calendar month of the Gregorian calendar.
struct Month {
    int year = 1970;
    int month = 1;

    bool operator==(const Month&) const = default;
};

int daysIn(const Month& m);
Month previous(const Month& m);
Month next(const Month& m);
// "oct", as the monthly file's header writes it.
std::string_view abbreviation(const Month& m);
// "October".
std::string_view englishName(const Month& m);
// "2026-10".
std::string isoText(const Month& m);
// The UT month of the instant.
Month monthOf(platform::UtInstant instant);

} // namespace report
