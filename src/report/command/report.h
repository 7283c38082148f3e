// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace report {

// Runs the command on its arguments (those after the program's name) under the locale values
// in force and the clock: reads the month's logs and the settings, writes the monthly file,
// the colorgramme and the CSV, and sends the pair when asked. The summary goes to `out`; each
// refused line and the failure, if any, to `err`. Returns the exit status: 0 done, 1 failed, 2
// a command line that cannot be obeyed. Needs a QGuiApplication for the colorgramme's texts.
int runReport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace report
