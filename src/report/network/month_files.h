// SPDX-License-Identifier: MIT
#pragma once

#include "report/counting/hour_grid.h"
#include "report/counting/month_request.h"
#include "report/counting/shower_hours.h"
#include "report/network/output_files.h"
#include "report/station/station.h"

#include <optional>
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

// What is given over the stored station, as the command's options give it: an empty text
// gives nothing.
struct GivenStation {
    std::string code;
    Equipment equipment;
    FtpTarget ftp;             // its server, folder and user
    std::optional<TlsUse> tls; // over "tls" of [rmob]
    bool publishEmail = false; // the e-mail in the monthly file's "[E]"
};

// The observatory of the settings file (see readObservatory), its section "rmob" (see
// readStoredStation) and over both what is given: the code is the given one, else "code" of
// [rmob], else made of the observer's name (see observerCode). A month counted in `count`
// names its method where the observer names none.
Station readStation(const std::string& settingsFile, CountMode count,
                    const GivenStation& given = {});

// The monthly file's "[Observing Method]" where the observer names none: how the month was
// counted, "Hand count", "Automatic count (echo detector)" or "Hand and automatic count, each
// echo reviewed".
const char* countingMethod(CountMode mode);

// "Kevzor-4_102026": the code, the month in two digits, the year.
std::string fileStem(const std::string& code, const Month& month);

// The month's files in the network's form: "<stem>rmob.TXT", "<stem>.jpg" (the colorgramme),
// "<stem>rmob.png" too with `png`, and "<stem>.csv", in that order; the CSV with the showers'
// columns when they are given.
std::vector<OutputFile> monthFiles(const Station& station, const CountedMonth& month, bool png,
                                   const MonthShowers* showers = nullptr);

// Of those, the pair the network takes: the TXT, then the JPG.
std::vector<OutputFile> uploadedFiles(const std::vector<OutputFile>& files);

// Makes the folder and those above it when missing. Throws ReportError "cannot make the folder
// "<folder>": <cause>".
void createFolder(const std::string& folder);

// The observed UT hours of the month, one row each in time order: the header "date,hour,count",
// then rows such as "2026-10-01,00,5". LF line ends. With the month's showers, two columns
// more: "date,hour,count,background,showers", the background as backgroundText writes it
// (empty for none) and the codes of the showers active in the hour, a space between two:
// "2027-01-04,03,41,12.5,QUA DLM".
std::string csvText(const HourGrid& grid, const MonthShowers* showers = nullptr);

} // namespace report
