// SPDX-License-Identifier: MIT
#include "report/station/station_fields.h"

#include "platform/text_encoding.h"
#include "report/wording.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace report {
namespace {

bool isLabelCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isHostName(std::string_view host) {
    // The length limits of DNS: 253 characters for the name and, below, 63 for each label.
    if (host.empty() || host.size() > 253) {
        return false;
    }
    // The bound includes the size itself, so a dot at the end leaves one more, empty label and the
    // name is refused. Without a further dot, `dot` becomes the size and the next start lies
    // beyond it, which ends the loop.
    for (std::size_t start = 0; start <= host.size();) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            !std::ranges::all_of(label, isLabelCharacter)) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

bool isIpv6(std::string_view address) {
    // The first and the last "::" must be the same one, or both absent. Searching from both ends
    // also refuses ":::", found at 0 and at 1. Beyond that only the characters are looked at, not
    // the number or length of the groups.
    return !address.empty() && address.find("::") == address.rfind("::") &&
           std::ranges::all_of(address, [](char c) {
               return c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                      (c >= 'A' && c <= 'F');
           });
}

bool isPort(std::string_view text) {
    int port = 0;
    // from_chars skips no blanks and stops at the first character that is not part of the number,
    // so `end` must be the end of the text: "21x" is refused. A number too large for int sets
    // `error`.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return !text.empty() && text.front() != '+' && error == std::errc() &&
           end == text.data() + text.size() && port >= 1 && port <= 65535;
}

} // namespace

LineFault lineFault(std::string_view text) {
    // CR and LF are control characters too, so they are tested first to get a fault of their own.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return LineFault::lineBreak;
    }
    if (std::ranges::any_of(text, [](char c) {
            // With a signed char the bytes from 0x80 up would be negative, and every Russian
            // letter would count as a control character.
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        })) {
        return LineFault::controlCharacter;
    }
    return platform::isUtf8(text) ? LineFault::none : LineFault::notUtf8;
}

std::string lineFaultText(LineFault fault) {
    switch (fault) {
    case LineFault::lineBreak:
        return say({"holds a line break", "перевод строки не допускается"});
    case LineFault::controlCharacter:
        return say({"holds a control character",
                    "управляющие символы (табуляция и другие) не допускаются"});
    case LineFault::notUtf8:
        return say({"is not valid UTF-8", "текст не в кодировке UTF-8"});
    case LineFault::none:
        break;
    }
    return {};
}

bool isServerName(std::string_view text) {
    std::string_view host = text;
    std::string_view port;
    // An IPv6 address has colons of its own, so it must stand in brackets to be told from the
    // port: "[::1]:2121" gives the address "::1" and the rest ":2121".
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || !isIpv6(text.substr(1, close - 1))) {
            return false;
        }
        const std::string_view rest = text.substr(close + 1);
        // After the bracket there is either nothing or a colon with a valid port.
        if (!rest.empty() && (!rest.starts_with(':') || !isPort(rest.substr(1)))) {
            return false;
        }
        return true;
    }
    // Split at the first colon, so "host:21:5" leaves the port "21:5" and is refused, as are
    // "host:" with an empty port and an IPv6 address without brackets. An IPv4 address passes as a
    // host name, its numbers being labels.
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (!isPort(port)) {
            return false;
        }
    }
    return isHostName(host);
}

bool isServerFolder(std::string_view text) {
    if (lineFault(text) != LineFault::none) {
        return false;
    }
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, slash - start);
        // Only a whole part counts: "a/../b" is refused, "a..b" is not. Empty parts pass, so an
        // empty folder, a slash at either end and "a//b" are all accepted.
        if (part == "." || part == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

bool isLoginName(std::string_view text) {
    // In a URL ":" ends the user's name and "@" ends the login, so neither may stand in the name.
    return !text.empty() && text.find_first_of(":@") == std::string_view::npos &&
           lineFault(text) == LineFault::none;
}

} // namespace report
