#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// Numbers in the program's own files and options, which never follow the locale.

// Exactly `width` decimal digits at text[at...]; none when the text is shorter or a byte is no
// digit.
std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t width);

// The whole text as a finite decimal number with "." before a fraction ("1500", "-2.5",
// "1e3"); none for an empty text, anything left over, an infinity or NaN.
std::optional<double> plainDecimal(std::string_view text);

} // namespace platform
