// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A value from outside (a file's line, a path, an option, a server's words) as a message shows
// it, so that it can never drive the terminal or the box that shows it: control bytes (C0 and
// DEL), the C1 controls and bytes that are no UTF-8 as \xHH, and a backslash and a double quote
// with a backslash before, so that the text between the message's quotes reads as it stands.
// Only the whole characters within the first `most` bytes of the text.
std::string shownText(std::string_view text, std::size_t most = std::string_view::npos);

// A line of a file as a message about it names it: in double quotes as shownText shows it, a
// text longer than 80 bytes cut there, with "..." and the line's whole length in bytes (which
// may be more than the text handed over) after the quotes.
std::string quotedText(std::string_view text, std::size_t length);

} // namespace platform
