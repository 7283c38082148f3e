// SPDX-License-Identifier: MIT
#pragma once

#include "platform/locale_values.h"

namespace testsupport {

// The program's locale values for as long as the object lives, the ones in force before it
// back afterwards, whatever the test set meanwhile.
class ScopedLocale {
public:
    explicit ScopedLocale(const platform::LocaleValues& values)
        : previous_(platform::currentLocale()) {
        platform::setCurrentLocale(values);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    ~ScopedLocale() { platform::setCurrentLocale(previous_); }

private:
    platform::LocaleValues previous_;
};

// The values of no locale but for a 24-hour clock: "21:05:07".
inline platform::LocaleValues twentyFourHourClock() {
    platform::LocaleValues values;
    values.twelveHour = false;
    return values;
}

} // namespace testsupport
