// SPDX-License-Identifier: MIT
// Any text either reads as a finite number, under a comma and under a point locale, whose
// written form reads back to the same number at 15 significant digits, or fails with the
// conversion error naming the whole text.
#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/shown_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(const std::string& text, const platform::LocaleValues& locale) {
    try {
        const double value = platform::parseDecimal(text, locale);
        if (!std::isfinite(value)) {
            std::abort();
        }
        const double again = platform::parseDecimal(platform::decimalText(value, locale), locale);
        if (std::fabs(again - value) > std::fabs(value) * 1e-14) {
            std::abort();
        }
    } catch (const platform::ConversionError& e) {
        // The message is read as a C string, as the error box reads it.
        const std::string expected =
            "'" + platform::shownText(text) + "' is not a valid floating point value";
        if (std::strcmp(e.what(), expected.c_str()) != 0) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::LocaleValues point;
    platform::LocaleValues comma;
    comma.decimalSeparator = ",";
    check(text, point);
    check(text, comma);
    return 0;
}
