// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "platform/ut_time.h"
#include "report/counting/month_request.h"
#include "report/month.h"
#include "report/station/station.h"

#include <optional>
#include <string>
#include <vector>

namespace report {

// An interval of local time given as observed, from its start up to (not including) its end.
struct ObservedInterval {
    platform::LocalTime from;
    platform::LocalTime to;
};

// The limits of the rules of the observed hours.
inline constexpr int mostMinCoverage = 60; // the hour
inline constexpr int mostMaxGap = 1440;    // a day

struct Options {
    bool help = false;
    bool version = false;
    Month month;
    std::string logsFolder = ".";
    std::string outFolder = ".";
    std::string observerCode; // empty: from the observer's name in the settings
    std::string timeZone;     // empty: the system's
    CountMode count = CountMode::echoes;
    bool compare = false; // print the observer's echoes beside the detector's, hour by hour
    bool showers = false; // print the showers and the background; the CSV's columns of them
    std::vector<ObservedInterval> observed;
    int minCoverage = defaultMinCoverage;
    int maxGap = defaultMaxGap;
    std::string settingsFile = platform::settingsFileName;
    // Over the section "rmob" of the settings: what is given here wins.
    Equipment equipment;
    FtpTarget ftp;             // its server, folder and user
    std::optional<TlsUse> tls; // --tls
    bool png = false;          // the colorgramme also as PNG
    bool upload = false;       // the TXT and the JPG sent by FTP
    bool publishEmail = false; // the e-mail in the monthly file's "[E]"
    // The instant after which the hours are still to come; empty: the clock's now.
    std::optional<platform::UtInstant> now;
};

// Reads the arguments after the program's name: "--name value" or "--name=value".
// Throws command_line::OptionError with a message naming the option at fault.
Options parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace report
