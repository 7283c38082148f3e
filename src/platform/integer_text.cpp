// SPDX-License-Identifier: MIT
#include "platform/integer_text.h"

#include "platform/errors.h"
#include "platform/shown_text.h"

#include <charconv>

namespace platform {
namespace {

[[noreturn]] void fail(std::string_view text) {
    throw ConversionError("'" + shownText(text) + "' is not a valid integer value");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string integerText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::int32_t parseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    std::size_t digitsAt = 0;
    bool hex = false;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        digitsAt = 2;
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true;
        digitsAt = 1;
    }
    const std::string_view digits = rest.substr(digitsAt);
    if (digits.empty()) {
        fail(text);
    }
    if (hex) {
        std::uint64_t bits = 0;
        for (const char c : digits) {
            const int d = hexDigit(c);
            if (d < 0) {
                fail(text);
            }
            bits = bits * 16 + static_cast<std::uint64_t>(d);
            if (bits > 0xFFFF'FFFFu) {
                fail(text);
            }
        }
        const auto pattern = static_cast<std::uint32_t>(bits);
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    std::int64_t value = 0;
    const std::int64_t limit = negative ? 2'147'483'648LL : 2'147'483'647LL;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            fail(text);
        }
        value = value * 10 + (c - '0');
        if (value > limit) {
            fail(text);
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace platform
