#include "report/journal_files.h"

#include "core/observation_logs.h"
#include "report/log_files.h"
#include "report/report_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace report {
namespace {

[[noreturn]] void cannotRead(const std::filesystem::path& path) {
    throw ReportError("cannot read \"" + path.string() + "\": " + std::strerror(errno));
}

} // namespace

bool JournalsRead::has(const platform::LocalTime& date) const {
    return std::ranges::any_of(dates, [&](const platform::LocalTime& d) {
        return d.year == date.year && d.month == date.month && d.day == date.day;
    });
}

JournalsRead readMonthJournals(const std::string& folder, const Month& month,
                               const std::function<void(const core::JournalRow&)>& row) {
    JournalsRead read;
    for (const platform::LocalTime& date : datesToRead(month)) {
        const std::filesystem::path path =
            (std::filesystem::path(folder) / core::journalName(date)).lexically_normal();
        if (!std::filesystem::exists(path)) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            cannotRead(path);
        }
        read.dates.push_back(date);
        std::string line;
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            if (line.ends_with('\r')) {
                line.pop_back();
            }
            const core::JournalLine parsed = core::readJournalLine(line);
            if (parsed.header) {
                continue;
            }
            ++read.rowsRead;
            if (parsed.row) {
                row(*parsed.row);
            } else {
                read.refusals.push_back(path.string() + ":" + std::to_string(number) + ": \"" +
                                        line + "\" is not a journal row (" + parsed.fault + ")");
            }
        }
        if (in.bad()) {
            cannotRead(path);
        }
    }
    return read;
}

} // namespace report
