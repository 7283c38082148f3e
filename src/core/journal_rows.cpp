// SPDX-License-Identifier: MIT
#include "core/journal_rows.h"

#include "platform/integer_text.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace core {
namespace {

constexpr std::array<std::string_view, 5> eventNames{"start", "stop", "alive", "echo", "sound"};
constexpr double unixEpochDay = 25569; // 1970-01-01 as days since 30 December 1899

std::string quoted(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string text = "\"";
    for (const char c : field) {
        text += c == '"' ? "\"\"" : std::string(1, c);
    }
    return text + "\"";
}

// The fields of a CSV line; empty when a quote is left open or stands inside a field.
std::optional<std::vector<std::string>> csvFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            for (++i;; ++i) {
                if (i == line.size()) {
                    return std::nullopt;
                }
                if (line[i] == '"' && (i + 1 == line.size() || line[i + 1] != '"')) {
                    break;
                }
                i += line[i] == '"' ? 1U : 0U; // a doubled quote stands for one
                field += line[i];
            }
            if (++i < line.size() && line[i] != ',') {
                return std::nullopt;
            }
        } else {
            const std::size_t end = std::min(line.find(',', i), line.size());
            field = line.substr(i, end - i);
            if (field.find('"') != std::string::npos) {
                return std::nullopt;
            }
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) {
            return fields;
        }
        ++i;
    }
}

// The value of exactly `width` digits at text[at...], or -1.
std::int64_t digits(std::string_view text, std::size_t at, std::size_t width) {
    if (at + width > text.size()) {
        return -1;
    }
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "1.250": whole seconds, a point, three decimals.
std::optional<std::int64_t> readSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string_view::npos || point > 12 || text.size() != point + 4) {
        return std::nullopt;
    }
    const std::int64_t whole = digits(text, 0, point);
    const std::int64_t thousandths = digits(text, point + 1, 3);
    if (whole < 0 || thousandths < 0) {
        return std::nullopt;
    }
    return whole * 1000 + thousandths;
}

std::optional<std::int32_t> readCount(std::string_view text) {
    const std::int64_t value = text.size() <= 10 ? digits(text, 0, text.size()) : -1;
    if (text.empty() || value < 0 || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

JournalLine fault(std::string why) {
    return {false, std::nullopt, std::move(why)};
}

} // namespace

std::string utcText(const platform::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

std::string journalRowText(const JournalRow& row) {
    std::string text = utcText(row.utc) + "," + quoted(row.local) + "," +
                       std::string(eventNames[static_cast<std::size_t>(row.event)]) + ",";
    if (row.event == JournalEvent::echo) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%lld.%03lld",
                      static_cast<long long>(row.holdMilliseconds / 1000),
                      static_cast<long long>(row.holdMilliseconds % 1000));
        text += std::string(seconds) + "," + platform::integerText(row.registrations);
    } else {
        text += ",";
    }
    return text;
}

JournalLine readJournalLine(std::string_view line) {
    if (line == platform::journalHeader) {
        return {true, std::nullopt, {}};
    }
    const auto fields = csvFields(line);
    if (!fields) {
        return fault("has a quote left open or inside a field");
    }
    if (fields->size() != 5) {
        return fault("has " + std::to_string(fields->size()) + " fields, not 5");
    }
    const std::vector<std::string>& f = *fields;
    JournalRow row;
    const auto utc = platform::readUtcText(f[0]);
    if (!utc) {
        return fault("has no UT time such as 2026-12-21T18:00:03.120Z");
    }
    row.utc = *utc;
    if (f[1].empty()) {
        return fault("has no local time");
    }
    row.local = f[1];
    const auto* name = std::ranges::find(eventNames, f[2]);
    if (name == eventNames.end()) {
        return fault("has no event start, stop, alive, echo or sound");
    }
    row.event = static_cast<JournalEvent>(name - eventNames.begin());
    if (row.event != JournalEvent::echo) {
        if (!f[3].empty() || !f[4].empty()) {
            return fault("has seconds or registrations, which only an echo has");
        }
        return {false, std::move(row), {}};
    }
    const auto seconds = readSeconds(f[3]);
    const auto registrations = readCount(f[4]);
    if (!seconds || !registrations) {
        return fault("has no seconds such as 1.250 and registrations such as 22");
    }
    row.holdMilliseconds = *seconds;
    row.registrations = *registrations;
    return {false, std::move(row), {}};
}

std::int64_t utcMilliseconds(const platform::LocalTime& utc) {
    return std::llround((platform::dateValue(utc) - unixEpochDay) * 86'400'000.0);
}

} // namespace core
