// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The few values of the user's locale that the clock text and the decimal text depend on.
// Default-constructed, they are what applies when the locale gives nothing.
struct LocaleValues {
    bool leadingZeroHour = false;
    bool twelveHour = true;
    bool markerBeforeTime = false;
    std::string timeSeparator = ":";
    std::string amText = "am";
    std::string pmText = "pm";
    std::string decimalSeparator = ".";

    bool operator==(const LocaleValues&) const = default;
};

// What the glibc locale of that name gives ("" is the user's locale from the environment).
// Throws std::runtime_error when the locale is not installed.
LocaleValues readLocaleValues(const std::string& localeName);

// The user's locale from the environment, or the defaults when the locale it names is not
// installed: the forms that apply when the locale gives nothing.
LocaleValues userLocaleValues();

// The values from the raw texts of a glibc locale: its time format (T_FMT), its 12-hour time
// format (T_FMT_AMPM), the AM and PM texts and the decimal separator (RADIXCHAR).
LocaleValues localeValuesFromFormats(std::string_view timeFormat, std::string_view ampmFormat,
                                     std::string_view am, std::string_view pm,
                                     std::string_view radix);

// The values in force for the whole program, read once at start-up.
const LocaleValues& currentLocale();
void setCurrentLocale(const LocaleValues& values);

} // namespace platform
