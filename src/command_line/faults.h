// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace command_line {

// A command line that cannot be obeyed; the exit status is 2.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reading's own faults in English, %1 standing for the argument or the option's name; a
// command whose messages follow the locale pairs them with its translations.
inline constexpr char unknownOption[] = "unknown option \"%1\" (see --help)";
inline constexpr char givenTwice[] = "%1 is given twice";
inline constexpr char needsValue[] = "%1 needs a value";
inline constexpr char takesNoValue[] = "%1 takes no value";

// The message of one fault: the English text and the argument or name in its place.
using SayFault = std::string (*)(const char* english, std::string_view value);

// The English text with `value` for its %1.
std::string inEnglish(const char* english, std::string_view value);

} // namespace command_line
