#pragma once

#include "platform/clock.h"
#include "report/month.h"
#include "report/station.h"

#include <string>
#include <vector>

namespace report {

enum class CountMode {
    echoes,        // the journal's echoes; without a journal, registrations at most one second
                   // apart count once
    registrations, // every registration counts
};

// An interval of local time given as observed, from its start up to (not including) its end.
struct ObservedInterval {
    platform::LocalTime from;
    platform::LocalTime to;
};

struct Options {
    bool help = false;
    bool version = false;
    Month month;
    std::string logsFolder = ".";
    std::string outFolder = ".";
    std::string observerCode; // empty: from the observer's name in the settings
    std::string timeZone;     // empty: the system's
    CountMode count = CountMode::echoes;
    std::vector<ObservedInterval> observed;
    int minCoverage = 30; // minutes of an hour the journal must cover for it to be observed
    int maxGap = 60;      // minutes between registrations that still make one stretch
    std::string settingsFile = "observ.inf";
    Equipment equipment;
};

// Reads the arguments after the program's name: "--name value" or "--name=value".
// Throws OptionError with a message naming the option at fault.
Options parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace report
