// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Decimal digits without leading zeros, "-" before a negative value.
std::string integerText(std::int64_t value);

// Reads integer text: spaces skipped at the front, an optional sign, then decimal digits
// within the 32-bit range, or a hexadecimal mark ("$", "x", "X", "0x", "0X") and hexadecimal
// digits taken as the bit pattern of a 32-bit integer. Nothing may follow.
// Throws ConversionError "'<text>' is not a valid integer value".
std::int32_t parseInteger(std::string_view text);

} // namespace platform
