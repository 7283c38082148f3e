// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace report {

// What keeps a text out of one line of the monthly file: a line break would start a line of
// its own, another control character is no text a reader shows, and bytes that are no UTF-8
// no reader can tell apart.
enum class LineFault {
    none,
    lineBreak,
    controlCharacter,
    notUtf8,
};

LineFault lineFault(std::string_view text);

// "holds a line break", "holds a control character", "is not valid UTF-8"; empty
// for none.
std::string lineFaultText(LineFault fault);

// A host name (letters, digits, "-" and "." in labels), an IPv4 address or an IPv6 address in
// brackets, with ":PORT" (1 to 65535) after it or not.
bool isServerName(std::string_view text);

// A folder on the server: parts between "/" that are neither "." nor "..", nothing that
// lineFault refuses.
bool isServerFolder(std::string_view text);

// A login name: not empty, no ":" or "@", nothing that lineFault refuses.
bool isLoginName(std::string_view text);

} // namespace report
