// SPDX-License-Identifier: MIT
#pragma once

#include "platform/locale_values.h"

#include <string>
#include <string_view>

namespace platform {

// At most 15 significant digits, trailing zeros dropped, the locale's decimal separator only
// before a fraction; fixed notation for 0.0001 <= |value| < 1e15 and for 0, otherwise one
// digit, the fraction and "E" with the exponent ("1E-5", "1,5E20"; never "+").
std::string decimalText(double value, const LocaleValues& locale);
std::string decimalText(double value);

// Reads decimal text: spaces skipped at both ends, an optional sign, digits, optionally the
// locale's separator and digits, optionally "E"/"e", an optional sign and digits. Nothing else.
// Throws ConversionError "'<text>' is not a valid floating point value".
double parseDecimal(std::string_view text, const LocaleValues& locale);
double parseDecimal(std::string_view text);

} // namespace platform
