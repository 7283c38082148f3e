// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

// A command's exit statuses.
inline constexpr int done = 0;
inline constexpr int failed = 1;
inline constexpr int refused = 2; // a command line that cannot be obeyed

// Runs `work`; what escapes it goes to `err` as one line after the command's name. Gives `done`
// when it returns, `refused` for an OptionError or a zone that names none (--tz), else `failed`.
int runGuarded(std::string_view name, std::ostream& err, const std::function<void()>& work);

// "<name> <version>", the line of --version.
std::string versionLine(std::string_view name);

// A command: its name, how it reads its options (which have `help` and `version`) and its help.
template <class Options> struct Command {
    std::string_view name;
    Options (*parse)(const std::vector<std::string>& arguments);
    std::string (*usage)();
};

// The whole command on the arguments after the program's name: the help or the version when
// asked, else `work` with the options. The exit status as runGuarded.
template <class Options, class Work>
int run(const Command<Options>& command, const std::vector<std::string>& arguments,
        std::ostream& out, std::ostream& err, Work&& work) {
    return runGuarded(command.name, err, [&] {
        const Options options = command.parse(arguments);
        if (options.help) {
            out << command.usage();
        } else if (options.version) {
            out << versionLine(command.name);
        } else {
            work(options);
        }
    });
}

} // namespace command_line
