// SPDX-License-Identifier: MIT
#pragma once

#include "command_line/faults.h"
#include "detect/band.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace detect::command {

// --start as given: an instant when it names its offset ("Z", "+03:00"), else a local time to
// be read in the zone of --tz.
struct StartTime {
    std::string text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::optional<int> offsetSeconds; // local time minus UT
};

struct Options {
    bool help = false;
    bool version = false;
    std::string recording;
    StartTime start;
    std::optional<Band> band;          // else [audio] band=
    std::optional<double> thresholdDb; // else [audio] threshold_db=
    std::string outFolder = ".";
    std::string timeZone;        // empty: the system's
    std::string evidenceFolder;  // --evidence: where each echo's sound and picture go
    std::string calibrateFolder; // --calibrate: the folder of the kept sound and the logs
    bool save = false;           // --save: the calibration's choice into [audio]
};

// Reads the arguments after the program's name: the recording and "--name value" or
// "--name=value". Throws command_line::OptionError naming what is at fault.
Options parseOptions(const std::vector<std::string>& arguments);

// YYYY-MM-DDTHH:MM[:SS[.f…]] (a fraction of any number of digits, read to the millisecond)
// and optionally Z, ±HH:MM or ±HHMM. Throws command_line::OptionError.
StartTime parseStartTime(const std::string& text);

// --help: the defaults it names are the code's own.
std::string usageText();

} // namespace detect::command
