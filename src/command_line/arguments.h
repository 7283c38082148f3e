// SPDX-License-Identifier: MIT
#pragma once

#include "command_line/faults.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

// One option of a command whose options are read into `Options`: with a value ("--name value"
// or "--name=value") given to `set`, or, with `flag`, a bare name that sets it.
template <class Options> struct Option {
    std::string_view name;
    void (*set)(Options&, std::string_view name, const std::string& value) = nullptr;
    bool Options::*flag = nullptr;
    bool repeatable = false;
};

// What a command's arguments may be.
template <class Options> struct Grammar {
    std::span<const Option<Options>> options;
    // Takes an argument that is not an option (one not starting with "-", or "-" alone), such
    // as the file to read; null: such an argument is an unknown option.
    void (*operand)(Options&, const std::string& argument) = nullptr;
    SayFault say = inEnglish;
};

// Reads the arguments after the program's name into `options`, each value when its option
// comes (an unknown one quoted with its control bytes escaped): "--help" and "-h" set options.help,
// "--version" options.version. Gives the names of the options given, in their order. Throws
// OptionError in the grammar's words for an unknown option, one given twice that may not be
// repeated, a value missing or given to a flag; what a setter throws goes through.
template <class Options>
std::vector<std::string> readArguments(const std::vector<std::string>& arguments,
                                       const Grammar<Options>& grammar, Options& options) {
    std::vector<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (grammar.operand != nullptr && (!argument.starts_with("-") || argument == "-")) {
            grammar.operand(options, argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto option = std::ranges::find(grammar.options, name, &Option<Options>::name);
        if (option == grammar.options.end()) {
            throw OptionError(grammar.say(unknownOption, platform::shownText(argument)));
        }
        if (!option->repeatable && std::ranges::find(given, name) != given.end()) {
            throw OptionError(grammar.say(givenTwice, name));
        }
        given.push_back(name);
        if (option->flag != nullptr) {
            if (equals != std::string::npos) {
                throw OptionError(grammar.say(takesNoValue, name));
            }
            options.*(option->flag) = true;
        } else if (equals != std::string::npos) {
            option->set(options, name, argument.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            option->set(options, name, arguments[++i]);
        } else {
            throw OptionError(grammar.say(needsValue, name));
        }
    }
    return given;
}

} // namespace command_line
