// SPDX-License-Identifier: MIT
#include "command_line/faults.h"

namespace command_line {

std::string inEnglish(const char* english, std::string_view value) {
    std::string text = english;
    // Only the first %1 is replaced; a text without one comes back unchanged and the value is
    // dropped.
    if (const std::size_t at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace command_line
