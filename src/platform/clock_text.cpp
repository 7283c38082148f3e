// SPDX-License-Identifier: MIT
#include "platform/clock_text.h"

#include "platform/clock.h"

namespace platform {
namespace {

void appendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

} // namespace

std::string clockText(double dayFraction, const LocaleValues& locale) {
    const LocalTime t = decodeDateValue(dayFraction);
    int hour = t.hour;
    if (locale.twelveHour) {
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    std::string time;
    if (locale.leadingZeroHour || hour >= 10) {
        appendTwoDigits(time, hour);
    } else {
        time += static_cast<char>('0' + hour);
    }
    time += locale.timeSeparator;
    appendTwoDigits(time, t.minute);
    time += locale.timeSeparator;
    appendTwoDigits(time, t.second);
    if (!locale.twelveHour) {
        return time;
    }
    const std::string& marker = t.hour < 12 ? locale.amText : locale.pmText;
    return locale.markerBeforeTime ? marker + ' ' + time : time + ' ' + marker;
}

std::string clockText(double dayFraction) {
    return clockText(dayFraction, currentLocale());
}

} // namespace platform
