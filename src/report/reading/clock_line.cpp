// SPDX-License-Identifier: MIT
#include "report/reading/clock_line.h"

#include <cctype>

namespace report {
namespace {

enum class Marker { none, am, pm };

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Takes the AM or PM text off either end of the line, with its blank.
Marker takeMarker(std::string_view& line, const platform::LocaleValues& locale) {
    for (const auto& [text, marker] : {std::pair{std::string_view(locale.amText), Marker::am},
                                       std::pair{std::string_view(locale.pmText), Marker::pm}}) {
        const std::size_t n = text.size() + 1;
        if (line.size() <= n) {
            continue;
        }
        if (line[text.size()] == ' ' && equalIgnoringAsciiCase(line.substr(0, text.size()), text)) {
            line.remove_prefix(n);
            return marker;
        }
        if (line[line.size() - n] == ' ' &&
            equalIgnoringAsciiCase(line.substr(line.size() - text.size()), text)) {
            line.remove_suffix(n);
            return marker;
        }
    }
    return Marker::none;
}

// Reads one to `most` digits at the front (exactly `most` when `least` == `most`).
std::optional<int> takeNumber(std::string_view& text, std::size_t least, std::size_t most) {
    std::size_t n = 0;
    int value = 0;
    while (n < most && n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) {
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    if (n < least) {
        return std::nullopt;
    }
    text.remove_prefix(n);
    return value;
}

bool takeText(std::string_view& text, std::string_view expected) {
    if (expected.empty() || !text.starts_with(expected)) {
        return false;
    }
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

std::optional<TimeOfDay> detail::anyClockText(std::string_view line,
                                              const platform::LocaleValues& locale) {
    const Marker marker = takeMarker(line, locale);
    const auto hour = takeNumber(line, 1, 2);
    if (!hour) {
        return std::nullopt;
    }
    std::string_view separator = ":";
    if (!takeText(line, separator)) {
        separator = locale.timeSeparator;
        if (!takeText(line, separator)) {
            return std::nullopt;
        }
    }
    const auto minute = takeNumber(line, 2, 2);
    if (!minute || !takeText(line, separator)) {
        return std::nullopt;
    }
    const auto second = takeNumber(line, 2, 2);
    if (!second || !line.empty() || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    if (marker == Marker::none) {
        if (*hour > 23) {
            return std::nullopt;
        }
        return TimeOfDay{*hour, *minute, *second};
    }
    if (*hour < 1 || *hour > 12) {
        return std::nullopt;
    }
    const int base = marker == Marker::pm ? 12 : 0;
    return TimeOfDay{*hour % 12 + base, *minute, *second};
}

} // namespace report
