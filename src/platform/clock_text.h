// SPDX-License-Identifier: MIT
#pragma once

#include "platform/locale_values.h"

#include <string>

namespace platform {

// A day fraction in the long time form of the locale: hour, separator, two-digit minutes,
// separator, two-digit seconds, and on a 12-hour locale the AM/PM text. No milliseconds.
std::string clockText(double dayFraction, const LocaleValues& locale);
std::string clockText(double dayFraction);

} // namespace platform
