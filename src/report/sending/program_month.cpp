/*
 * Counts one month of the program's own logs and, when asked, writes and sends its files. Both
 * ways in build fresh Options from the month and `now` and count through the same helper, so what
 * is shown and what is sent follow the same settings. They part when there is nothing to read:
 * programMonth answers with an empty month, while sendProgramMonth lets NothingToRead out to its
 * caller before a file is written or sent.
 */
#include "report/sending/program_month.h"

#include "core/settings.h"
#include "report/network/month_files.h"
#include "report/report_errors.h"

#include <sstream>

namespace report {
namespace {

Options programOptions(const Month& month, platform::UtInstant now) {
    Options options;
    options.month = month;
    options.settingsFile = core::settingsFileName;
    options.now = now;
    return options;
}

CountedMonth counted(const Options& options) {
    const platform::LocalZone zone(options.timeZone);
    // Takes the refused lines' text, which is dropped on return.
    std::ostringstream refused;
    return countMonthFiles(options, zone, {}, {}, refused);
}

} // namespace

Month monthOf(platform::UtInstant instant) {
    const platform::LocalTime fields = platform::utFields(instant);
    return {fields.year, fields.month};
}

CountedMonth programMonth(const Month& month, platform::UtInstant now) {
    const Options options = programOptions(month, now);
    try {
        return counted(options);
    } catch (const NothingToRead&) {
        CountedMonth empty{MonthCounts{HourGrid(month)}, {}, {}};
        // The constructor above gives the month to the grid only; the summary has a field of its
        // own.
        empty.summary.month = month;
        return empty;
    }
}

std::vector<std::string> sendProgramMonth(const Month& month, platform::UtInstant now,
                                          const std::string& netrcFile, const UploadLimits& limits,
                                          const std::atomic<bool>* cancel) {
    const Options options = programOptions(month, now);
    const Station station = readStation(options);
    const std::vector<OutputFile> pair =
        uploadedFiles(monthFiles(station, counted(options), options));
    writeOutputFiles(options.outFolder, pair);
    return uploadFiles(station.ftp, pair, netrcFile, limits, cancel);
}

} // namespace report
