// SPDX-License-Identifier: MIT
#include "command_line/run.h"

#include "command_line/faults.h"
#include "platform/errors.h"
#include "version/version.h"

#include <exception>

namespace command_line {

int runGuarded(std::string_view name, std::ostream& err, const std::function<void()>& work) {
    try {
        work();
        return done;
    } catch (const std::exception& e) {
        err << name << ": " << e.what() << '\n';
        // The casts test the exception's dynamic type, so classes derived from these two count as
        // well: an OptionError gives 2, a plain std::runtime_error 1.
        const bool commandLine = dynamic_cast<const OptionError*>(&e) != nullptr ||
                                 dynamic_cast<const platform::ZoneError*>(&e) != nullptr;
        return commandLine ? refused : failed;
    }
}

std::string versionLine(std::string_view name) {
    // The newline is part of the text, so run() streams it as it stands.
    return std::string(name) + ' ' + radiometeor::version + '\n';
}

} // namespace command_line
