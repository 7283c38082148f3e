// SPDX-License-Identifier: MIT
#include "platform/decimal_text.h"

#include "platform/errors.h"
#include "platform/shown_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace platform {
namespace {

[[noreturn]] void fail(std::string_view text) {
    throw ConversionError("'" + shownText(text) + "' is not a valid floating point value");
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Appends the digits at text[i...] to out; returns how many there were.
std::size_t copyDigits(std::string_view text, std::size_t& i, std::string& out) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) {
        out += text[i++];
    }
    return i - start;
}

// strtod in the "C" locale, whatever the program's locale is.
double toDouble(const std::string& ascii) {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    return strtod_l(ascii.c_str(), nullptr, c);
}

} // namespace

std::string decimalText(double value, const LocaleValues& locale) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    if (value == 0) {
        return "0";
    }
    // "general" with 15 digits switches to the exponent form at the same bounds: an exponent
    // below -4 or of 15 and more, after rounding.
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::string_view raw(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = raw.find('e');
    std::string out;
    for (const char c : raw.substr(0, e)) {
        if (c == '.') {
            out += locale.decimalSeparator;
        } else {
            out += c;
        }
    }
    if (e != std::string_view::npos) {
        out += 'E';
        std::size_t i = e + 1;
        if (raw[i] == '-') {
            out += '-';
        }
        if (raw[i] == '-' || raw[i] == '+') {
            ++i;
        }
        while (i + 1 < raw.size() && raw[i] == '0') {
            ++i;
        }
        out += raw.substr(i);
    }
    return out;
}

std::string decimalText(double value) {
    return decimalText(value, currentLocale());
}

double parseDecimal(std::string_view text, const LocaleValues& locale) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == ' ') {
        --end;
    }
    const std::string_view body = text.substr(begin, end - begin);
    std::string ascii;
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        ascii += body[i++];
    }
    std::size_t mantissaDigits = copyDigits(body, i, ascii);
    const std::string& separator = locale.decimalSeparator;
    if (!separator.empty() && body.substr(i).starts_with(separator)) {
        i += separator.size();
        ascii += '.';
        mantissaDigits += copyDigits(body, i, ascii);
    }
    if (mantissaDigits == 0) {
        fail(text);
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ascii += 'e';
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ascii += body[i++];
        }
        if (copyDigits(body, i, ascii) == 0) {
            fail(text);
        }
    }
    if (i != body.size()) {
        fail(text);
    }
    const double value = toDouble(ascii);
    if (std::isinf(value)) {
        fail(text);
    }
    return value;
}

double parseDecimal(std::string_view text) {
    return parseDecimal(text, currentLocale());
}

} // namespace platform
