// SPDX-License-Identifier: MIT
#include "platform/observation_files.h"

#include "platform/integer_text.h"
#include "platform/ut_time.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

std::string dateName(const char* prefix, const LocalTime& date, const char* between,
                     const char* extension = ".vx.log") {
    return prefix + integerText(date.year) + between + integerText(date.month) + between +
           integerText(date.day) + extension;
}

} // namespace

std::string registrationLogName(const LocalTime& date) {
    return dateName("Log", date, "_");
}

std::string samplingLogName(const LocalTime& date) {
    return dateName("", date, "");
}

std::string daySummaryName(const LocalTime& date) {
    return dateName("DayLog", date, "_");
}

std::string journalName(const LocalTime& date) {
    return dateName("Journal", date, "_", ".csv");
}

std::string detectionsFileName(const LocalTime& date) {
    return dateName("Detections", date, "_", ".csv");
}

std::string reviewFileName(const LocalTime& date) {
    return dateName("Review", date, "_", ".csv");
}

std::string soundFileName(const LocalTime& hour, int part) {
    const std::string hh = (hour.hour < 10 ? "_0" : "_") + integerText(hour.hour);
    return dateName("Sound", hour, "_", "") + hh +
           (part > 1 ? "_" + integerText(part) : std::string()) + ".flac";
}

std::string evidenceName(std::int64_t ms) {
    const LocalTime t = utFieldsOfMs(ms);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

std::optional<SoundFileHour> readSoundFileName(std::string_view name) {
    constexpr std::string_view prefix = "Sound";
    constexpr std::string_view extension = ".flac";
    if (!name.starts_with(prefix) || !name.ends_with(extension)) {
        return std::nullopt;
    }
    name = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    // Year, month, day, hour and perhaps the part, between underscores; digits only.
    int fields[5] = {};
    int count = 0;
    for (std::size_t at = 0; at <= name.size() && count < 5;) {
        const std::size_t end = std::min(name.find('_', at), name.size());
        const std::string_view digits = name.substr(at, end - at);
        if (digits.empty() || digits.size() > 4 ||
            !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        int value = 0;
        for (const char c : digits) {
            value = value * 10 + (c - '0');
        }
        fields[count++] = value;
        at = end + 1;
        if (end == name.size()) {
            break;
        }
    }
    SoundFileHour read{LocalTime{fields[0], fields[1], fields[2], fields[3], 0, 0, 0},
                       count == 5 ? fields[4] : 1};
    // Only the names soundFileName gives: no leading zeros but the hour's, no part 1.
    if ((count != 4 && count != 5) ||
        soundFileName(read.hour, read.part) !=
            std::string(prefix) + std::string(name) + std::string(extension)) {
        return std::nullopt;
    }
    if (read.hour.month < 1 || read.hour.month > 12 || read.hour.day < 1 || read.hour.day > 31 ||
        read.hour.hour > 23 || read.part < 1) {
        return std::nullopt;
    }
    return read;
}

} // namespace platform
