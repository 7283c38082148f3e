// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace detect::command {

// The whole command: the arguments after the program's name; the summary goes to `out`, the
// progress bar (when `terminal`) and the errors to `err`. Gives the exit status: 0 done, 1 a
// failure, 2 a command line that cannot be obeyed.
int runDetect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
              bool terminal);

} // namespace detect::command
