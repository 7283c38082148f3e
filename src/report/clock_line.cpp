#include "report/clock_line.h"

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

// The program's own 24-hour text with ":": nothing but digits and colons carries no marker,
// which needs a blank.
std::optional<TimeOfDay> programsOwnText(std::string_view line) {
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

// Every other form. Kept out of line, so that the text above is read without its frame.
[[gnu::noinline]] std::optional<TimeOfDay> anyClockText(std::string_view line,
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

} // namespace

std::optional<TimeOfDay> readClockLine(std::string_view line,
                                       const platform::LocaleValues& locale) {
    const std::optional<TimeOfDay> own = programsOwnText(line);
    return own ? own : anyClockText(line, locale);
}

} // namespace report
