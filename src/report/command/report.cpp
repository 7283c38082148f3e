// SPDX-License-Identifier: MIT
#include "report/command/report.h"

#include "command_line/faults.h"
#include "command_line/run.h"
#include "platform/time_zone.h"
#include "report/command/options.h"
#include "report/counting/month_request.h"
#include "report/counting/shower_hours.h"
#include "report/counting/summary.h"
#include "report/network/month_files.h"
#include "report/network/output_files.h"
#include "report/reading/date_time_text.h"
#include "report/report_errors.h"
#include "report/sending/ftp_upload.h"
#include "report/sending/netrc_file.h"
#include "report/wording.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

namespace report {
namespace {

constexpr const char* programName = "radiometeor-report";

std::string isoText(const platform::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

platform::UtInstant intervalEnd(const platform::LocalTime& local, const platform::LocalZone& zone,
                                std::vector<std::string>& notes) {
    const platform::UtConversion ut = zone.toUt(local);
    if (ut.kind == platform::LocalKind::skipped) {
        throw command_line::OptionError(
            say({"--observed: %1 lies in the hour skipped by the change to "
                 "daylight-saving time",
                 "--observed: %1 приходится на час, пропущенный при переходе на "
                 "летнее время"},
                {isoText(local)}));
    }
    if (ut.kind == platform::LocalKind::repeated) {
        notes.push_back(say({"--observed: %1 lies in the hour repeated by the change back to "
                             "standard time; taken at its first occurrence (%2)",
                             "--observed: %1 приходится на час, повторённый при возврате к "
                             "зимнему времени; взято первое (%2)"},
                            {isoText(local), offsetText(ut.offsetSeconds)}));
    }
    return ut.instant;
}

// The intervals given as observed, read in the zone. An end in a repeated hour is taken at its
// first occurrence, with a note; an end in a skipped hour throws
// command_line::OptionError.
std::vector<UtInterval> observedInUt(const std::vector<ObservedInterval>& observed,
                                     const platform::LocalZone& zone,
                                     std::vector<std::string>& notes) {
    std::vector<UtInterval> intervals;
    for (const ObservedInterval& interval : observed) {
        const platform::UtInstant from = intervalEnd(interval.from, zone, notes);
        intervals.push_back({from, intervalEnd(interval.to, zone, notes)});
    }
    return intervals;
}

void report(const Options& options, std::ostream& out, std::ostream& err) {
    const platform::LocalZone zone(options.timeZone);
    std::vector<std::string> notes;
    std::vector<UtInterval> given = observedInUt(options.observed, zone, notes);
    const MonthRequest request{.month = options.month,
                               .logsFolder = options.logsFolder,
                               .zone = &zone,
                               .count = options.count,
                               .compare = options.compare,
                               .minCoverage = options.minCoverage,
                               .maxGap = options.maxGap,
                               .given = std::move(given),
                               .notes = std::move(notes),
                               .now = options.now,
                               .refusals = &err};
    const Station station = readStation(
        options.settingsFile, options.count,
        {options.observerCode, options.equipment, options.ftp, options.tls, options.publishEmail});
    CountedMonth month = countMonthFiles(request);
    std::optional<MonthShowers> showers;
    if (options.showers) {
        showers =
            readMonthShowers(request, month.counts.grid, station.observatory, month.summary.notes);
    }

    const std::vector<OutputFile> files =
        monthFiles(station, month, options.png, showers ? &*showers : nullptr);
    createFolder(options.outFolder);
    writeOutputFiles(options.outFolder, files);
    Summary& summary = month.summary;
    for (const OutputFile& file : files) {
        summary.written.push_back(
            (std::filesystem::path(options.outFolder) / file.name).lexically_normal().string());
    }
    if (options.upload) {
        try {
            summary.sent = uploadFiles(station.ftp, uploadedFiles(files), netrcPath());
        } catch (const ReportError&) {
            out << summaryText(summary); // the files are written all the same
            throw;
        }
    }
    out << summaryText(summary);
    if (month.comparison) {
        out << comparisonText(*month.comparison);
    }
    if (showers) {
        out << showersText(*showers);
    }
}

} // namespace

int runReport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const command_line::Command<Options> command{programName, parseOptions, usageText};
    return command_line::run(command, arguments, out, err,
                             [&](const Options& options) { report(options, out, err); });
}

} // namespace report
