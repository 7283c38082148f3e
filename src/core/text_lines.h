// SPDX-License-Identifier: MIT
#pragma once

#include "platform/shown_text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Hands each line of a small file's text to `line(std::size_t number, std::string_view text)`,
// numbered from 1, without its LF or CR LF; an ending at the very end adds no empty line.
template <typename Line> void forEachLine(std::string_view text, Line&& line) {
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view bytes = text.substr(at, end - at);
        at = end + 1;
        if (bytes.ends_with('\r')) {
            bytes.remove_suffix(1);
        }
        line(++number, bytes);
    }
}

// A line that is no row of its file, as the readers name it:
// "<path>:<line>: "<text>" is not a <what> row (<fault>)".
inline std::string refusedLine(const std::string& path, std::size_t number, std::string_view text,
                               std::string_view what, const std::string& fault) {
    return path + ":" + std::to_string(number) + ": " + platform::quotedText(text, text.size()) +
           " is not a " + std::string(what) + " row (" + fault + ")";
}

} // namespace core
