// SPDX-License-Identifier: MIT
#include "report/month.h"

#include <array>
#include <cstdio>

namespace report {
namespace {

constexpr std::array<std::string_view, 12> abbreviations{"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 12> names{"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

std::size_t index(const Month& m) {
    return static_cast<std::size_t>(m.month - 1);
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

int daysIn(const Month& m) {
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m.month == 2 && leap(m.year) ? 29 : days[index(m)];
}

Month previous(const Month& m) {
    return m.month == 1 ? Month{m.year - 1, 12} : Month{m.year, m.month - 1};
}

Month next(const Month& m) {
    return m.month == 12 ? Month{m.year + 1, 1} : Month{m.year, m.month + 1};
}

std::string_view abbreviation(const Month& m) {
    return abbreviations[index(m)];
}

std::string_view englishName(const Month& m) {
    return names[index(m)];
}

std::string isoText(const Month& m) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", m.year, m.month);
    return text;
}

Month monthOf(platform::UtInstant instant) {
    const platform::LocalTime fields = platform::utFields(instant);
    return {fields.year, fields.month};
}

} // namespace report
