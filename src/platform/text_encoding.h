// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How the bytes of a text file stand for its text.
enum class TextEncoding {
    Utf8,         // UTF-8, or bytes that are neither UTF-8 nor Windows-1251, taken as they are
    Utf8WithMark, // UTF-8 after the byte-order mark EF BB BF
    Windows1251,  // the ANSI code page of Russian Windows systems
};

struct DecodedText {
    std::string text; // UTF-8 (or the bytes as they are, see TextEncoding::Utf8)
    TextEncoding encoding = TextEncoding::Utf8;
};

// Whether the bytes are UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF.
bool isUtf8(std::string_view bytes);

// After a byte-order mark, the rest as it is; bytes that are UTF-8 as they are; else bytes in
// which every one is a character of Windows-1251, converted from it; else the bytes as they are.
DecodedText decodeText(std::string bytes);

// The bytes for the text in that encoding: as they are for UTF-8, after the mark for
// Utf8WithMark; nothing when the text is no UTF-8 or has a character that Windows-1251 lacks.
std::optional<std::string> encodeText(std::string_view text, TextEncoding encoding);

} // namespace platform
