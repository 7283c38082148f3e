// SPDX-License-Identifier: MIT
#include "platform/shown_text.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

// The length of the UTF-8 sequence of a printable character at the front, or 0.
std::size_t printableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (lead >= 0xf5 || lead == 0xc0 || lead == 0xc1 || (lead >= 0x80 && lead < 0xc0) ||
        text.size() < length) {
        return 0;
    }
    const unsigned leadBits = 0x7fU >> length;
    char32_t code = length == 1 ? char32_t{lead} : char32_t{lead & leadBits};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0U) != 0x80U) {
            return 0;
        }
        code = code << 6 | char32_t{byte(i) & 0x3fU};
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool control = code < 0x20 || (code >= 0x7f && code < 0xa0);
    const bool surrogate = code >= 0xd800 && code < 0xe000;
    return code < least[length] || control || surrogate || code > 0x10ffff ? 0 : length;
}

} // namespace

std::string shownText(std::string_view text, std::size_t most) {
    std::string shown;
    const std::string_view part = text.substr(0, most);
    for (std::size_t i = 0; i < part.size();) {
        const std::size_t n = printableSequence(text.substr(i));
        if (n == 0) {
            shown += hexByte(static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (i + n > part.size()) {
            break;
        }
        if (text[i] == '\\' || text[i] == '"') {
            shown += '\\';
        }
        shown.append(text.substr(i, n));
        i += n;
    }
    return shown;
}

std::string quotedText(std::string_view text, std::size_t length) {
    constexpr std::size_t shownBytes = 80;
    std::string quoted = "\"" + shownText(text, shownBytes) + "\"";
    if (length > std::min(text.size(), shownBytes)) {
        quoted += "... (" + std::to_string(length) + " bytes)";
    }
    return quoted;
}

} // namespace platform
