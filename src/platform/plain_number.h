// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Numbers in the program's own files and options, which never follow the locale.

// Exactly `width` decimal digits at text[at...]; none when the text is shorter or a byte is no
// digit.
std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t width);

// The whole text as a finite decimal number with "." before a fraction ("1500", "-2.5",
// "1e3"); none for an empty text, anything left over, an infinity or NaN.
std::optional<double> plainDecimal(std::string_view text);

// The value with exactly `decimals` digits after "." ("0.250", "1003.4"; "12" for none),
// rounded as printf rounds: the one form of numbers in the files other programs read.
std::string fixedText(double value, int decimals);

// The fewest digits that read back as the value, "." before a fraction: "11", "6.5".
std::string shortestText(double value);

} // namespace platform
