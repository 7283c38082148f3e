// SPDX-License-Identifier: MIT
#include "platform/plain_number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace platform {

std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t width) {
    if (at > text.size() || width > text.size() - at) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<double> plainDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string fixedText(double value, int decimals) {
    // Room for the largest double's 309 digits, its sign, the point and the fraction.
    std::string text(312 + static_cast<std::size_t>(std::max(decimals, 0)), '\0');
    const char* stop = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::fixed, decimals)
                           .ptr;
    text.resize(static_cast<std::size_t>(stop - text.data()));
    return text;
}

std::string shortestText(double value) {
    std::array<char, 32> text{};
    return {text.begin(), std::to_chars(text.begin(), text.end(), value).ptr};
}

} // namespace platform
