// SPDX-License-Identifier: MIT
#include "report/reading/date_time_text.h"

#include "platform/plain_number.h"
#include "report/month.h"

namespace report {

std::optional<platform::LocalTime> localDateTime(std::string_view text) {
    if ((text.size() != 16 && text.size() != 19) || text[4] != '-' || text[7] != '-' ||
        text[10] != 'T' || text[13] != ':' || (text.size() == 19 && text[16] != ':')) {
        return std::nullopt;
    }
    const auto year = platform::fixedDigits(text, 0, 4);
    const auto month = platform::fixedDigits(text, 5, 2);
    const auto day = platform::fixedDigits(text, 8, 2);
    const auto hour = platform::fixedDigits(text, 11, 2);
    const auto minute = platform::fixedDigits(text, 14, 2);
    const auto second =
        text.size() == 19 ? platform::fixedDigits(text, 17, 2) : std::optional<int>(0);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
        *day < 1 || *day > daysIn({*year, *month}) || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return platform::LocalTime{*year, *month, *day, *hour, *minute, *second};
}

std::string offsetText(int offsetSeconds) {
    if (offsetSeconds == 0) {
        return "UT";
    }
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    std::string text =
        std::string("UT") + (offsetSeconds < 0 ? "-" : "+") + std::to_string(magnitude / 3600);
    if (const int minutes = magnitude / 60 % 60; minutes != 0) {
        text += (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
    }
    return text;
}

} // namespace report
