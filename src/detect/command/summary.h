// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace detect::command {

struct Summary {
    std::string recording;
    double sampleRate = 0;
    double seconds = 0;
    std::int64_t startMs = 0; // UT
    std::string zone;
    Band band;
    double thresholdDb = 0;
    std::size_t echoes = 0;
    std::map<std::int64_t, std::size_t> byHour; // UT hour (seconds since 1970) -> echoes
    std::set<std::string> written;
    std::string evidenceFolder; // with --evidence
    std::size_t evidence = 0;   // echoes whose evidence was written
};

// What the command found, one fact a line, for standard output.
std::string summaryText(const Summary& summary);

} // namespace detect::command
