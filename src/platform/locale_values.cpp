// SPDX-License-Identifier: MIT
#include "platform/locale_values.h"

#include <cctype>
#include <langinfo.h>
#include <locale.h>
#include <stdexcept>

namespace platform {
namespace {

// How a glibc time format maps to our values:
//   hour conversion  %H, %I  -> leading zero      %k, %l -> no leading zero
//                    %I, %l  -> 12-hour           %H, %k -> 24-hour
//                    flags: "-" and "_" drop the leading zero, "0" asks for it; E and O
//                    modifiers are skipped.
//   %T = %H:%M:%S, %R = %H:%M, %r = the locale's 12-hour format (T_FMT_AMPM).
//   separator        the single punctuation or blank character between the hour conversion
//                    and %M; anything else (none, a word such as ja_JP's "時", several
//                    characters as in ko_KR's "시 ") gives ":".
//   marker position  %p or %P before the hour conversion of the 12-hour format puts the AM/PM
//                    text before the time (ja_JP, ko_KR, zh_CN), otherwise after it (en_US).
//   AM/PM texts      AM_STR and PM_STR; an empty one keeps the default "am"/"pm".
//   decimal          the first character of RADIXCHAR, "." when empty.

struct HourConversion {
    bool found = false;
    bool leadingZero = false;
    bool twelveHour = false;
    bool markerBefore = false; // %p/%P seen before the hour
    std::string separator = ":";
};

std::string expand(std::string_view format, std::string_view ampmFormat, int depth) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char c = format[i + 1];
        if (c == 'T') {
            out += "%H:%M:%S";
        } else if (c == 'R') {
            out += "%H:%M";
        } else if (c == 'r') {
            out += depth == 0 && !ampmFormat.empty() ? expand(ampmFormat, ampmFormat, 1)
                                                     : std::string("%I:%M:%S %p");
        } else {
            out += format.substr(i, 2);
        }
        ++i;
    }
    return out;
}

bool isPunctOrBlank(unsigned char c) {
    return c < 0x80 && (std::ispunct(c) || c == ' ');
}

// Reads a conversion at format[i] == '%'; returns its letter and the flag, moving i past it.
char readConversion(std::string_view format, std::size_t& i, char& flag) {
    flag = 0;
    std::size_t j = i + 1;
    while (j < format.size() && (format[j] == '-' || format[j] == '_' || format[j] == '0' ||
                                 format[j] == '^' || format[j] == '#')) {
        flag = format[j];
        ++j;
    }
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
        ++j; // field width
    }
    if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) {
        ++j;
    }
    const char letter = j < format.size() ? format[j] : 0;
    i = j;
    return letter;
}

HourConversion scan(std::string_view expanded) {
    HourConversion h;
    bool markerSeen = false;
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        if (expanded[i] != '%') {
            continue;
        }
        char flag = 0;
        const char letter = readConversion(expanded, i, flag);
        if (letter == 'p' || letter == 'P') {
            markerSeen = true;
            continue;
        }
        if (letter != 'H' && letter != 'I' && letter != 'k' && letter != 'l') {
            continue;
        }
        h.found = true;
        h.markerBefore = markerSeen;
        h.twelveHour = letter == 'I' || letter == 'l';
        h.leadingZero = letter == 'H' || letter == 'I';
        if (flag == '-' || flag == '_') {
            h.leadingZero = false;
        } else if (flag == '0') {
            h.leadingZero = true;
        }
        const std::size_t minute = expanded.find("%M", i + 1);
        if (minute == i + 2 && isPunctOrBlank(static_cast<unsigned char>(expanded[i + 1]))) {
            h.separator = std::string(1, expanded[i + 1]);
        }
        break;
    }
    return h;
}

std::string firstCharacter(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // One UTF-8 sequence: the lead byte tells its length.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    return std::string(text.substr(0, std::min(length, text.size())));
}

LocaleValues current;

} // namespace

LocaleValues localeValuesFromFormats(std::string_view timeFormat, std::string_view ampmFormat,
                                     std::string_view am, std::string_view pm,
                                     std::string_view radix) {
    LocaleValues v;
    const HourConversion time = scan(expand(timeFormat, ampmFormat, 0));
    if (time.found) {
        v.leadingZeroHour = time.leadingZero;
        v.twelveHour = time.twelveHour;
        v.timeSeparator = time.separator;
    }
    const HourConversion twelve = time.twelveHour ? time : scan(expand(ampmFormat, ampmFormat, 1));
    if (twelve.found) {
        v.markerBeforeTime = twelve.markerBefore;
    }
    if (!am.empty()) {
        v.amText = std::string(am);
    }
    if (!pm.empty()) {
        v.pmText = std::string(pm);
    }
    if (const std::string sep = firstCharacter(radix); !sep.empty()) {
        v.decimalSeparator = sep;
    }
    return v;
}

LocaleValues readLocaleValues(const std::string& localeName) {
    locale_t loc = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, localeName.c_str(), locale_t{});
    if (loc == locale_t{}) {
        throw std::runtime_error("locale not available: " + localeName);
    }
    LocaleValues v = localeValuesFromFormats(
        nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc), nl_langinfo_l(AM_STR, loc),
        nl_langinfo_l(PM_STR, loc), nl_langinfo_l(RADIXCHAR, loc));
    freelocale(loc);
    return v;
}

LocaleValues userLocaleValues() {
    try {
        return readLocaleValues("");
    } catch (const std::runtime_error&) {
        return {};
    }
}

const LocaleValues& currentLocale() {
    return current;
}

void setCurrentLocale(const LocaleValues& values) {
    current = values;
}

} // namespace platform
