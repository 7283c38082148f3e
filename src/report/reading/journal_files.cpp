// SPDX-License-Identifier: MIT
#include "report/reading/journal_files.h"

#include "platform/observation_files.h"
#include "report/reading/input_file.h"
#include "report/reading/log_files.h"

#include <algorithm>

namespace report {

bool JournalsRead::has(const platform::LocalTime& date) const {
    return std::ranges::any_of(dates, [&](const platform::LocalTime& d) {
        return d.year == date.year && d.month == date.month && d.day == date.day;
    });
}

JournalsRead readMonthJournals(const std::string& folder, const Month& month,
                               const std::function<void(const core::JournalRow&)>& row) {
    return readJournals(folder, datesToRead(month), row);
}

JournalsRead readJournals(const std::string& folder, const std::vector<platform::LocalTime>& dates,
                          const std::function<void(const core::JournalRow&)>& row) {
    JournalsRead read;
    for (const platform::LocalTime& date : dates) {
        const std::optional<InputFile> file =
            InputFile::open(pathIn(folder, platform::journalName(date)));
        if (!file) {
            continue;
        }
        read.dates.push_back(date);
        std::size_t lines = 0;
        const platform::TextEnd end =
            readLines(*file, [&](std::size_t number, std::string_view text, std::size_t length) {
                lines = number;
                core::JournalLine parsed = core::readJournalLine(text);
                if (parsed.header) {
                    return;
                }
                ++read.rowsRead;
                if (length > text.size()) {
                    parsed.row.reset();
                    parsed.fault = "longer than any row";
                }
                if (parsed.row) {
                    row(*parsed.row);
                } else {
                    read.refusals.add(file->path(), number, text, length,
                                      "is not a journal row (" + parsed.fault + ")");
                }
            });
        if (end == platform::TextEnd::endOfTextByte) {
            read.notes.push_back(earlyEndNote(file->path(), lines + 1));
        }
    }
    return read;
}

} // namespace report
