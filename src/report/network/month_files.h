#pragma once

#include "report/command/options.h"
#include "report/command/report.h"
#include "report/counting/hour_grid.h"
#include "report/network/output_files.h"
#include "report/station/station.h"

#include <string>
#include <vector>

namespace report {

// Everything the month's files say of the station, and where they are sent.
struct Station {
    Observatory observatory;
    std::string code; // the front of the file names
    Equipment equipment;
    FtpTarget ftp;
};

// The observatory of the settings (see readObservatory), the section "rmob" (see
// readStoredStation) and over both what the options give: the code is --observer, else "code"
// of [rmob], else made of the observer's name (see observerCode).
Station readStation(const Options& options);

// The monthly file's "[Observing Method]" where the observer names none: how the month was
// counted, "Hand count" or "Automatic count (echo detector)".
const char* countingMethod(CountMode mode);

// "Kevzor-4_102026": the code, the month in two digits, the year.
std::string fileStem(const std::string& code, const Month& month);

// The month's files in the network's form: "<stem>rmob.TXT", "<stem>.jpg" (the colorgramme),
// "<stem>rmob.png" too with options.png, and "<stem>.csv", in that order.
std::vector<OutputFile> monthFiles(const Station& station, const CountedMonth& month,
                                   const Options& options);

// Of those, the pair the network takes: the TXT, then the JPG.
std::vector<OutputFile> uploadedFiles(const std::vector<OutputFile>& files);

// Makes the folder and those above it when missing. Throws ReportError "cannot make the folder
// "<folder>": <cause>".
void createFolder(const std::string& folder);

// The observed UT hours of the month, one row each in time order: the header "date,hour,count",
// then rows such as "2026-10-01,00,5". LF line ends.
std::string csvText(const HourGrid& grid);

} // namespace report
