// SPDX-License-Identifier: MIT
#include "core/journal.h"

#include "core/text_lines.h"
#include "platform/clock_text.h"
#include "platform/file_append.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"

namespace core {

void appendJournalRow(const JournalRow& row, const platform::LocalTime& date) {
    platform::appendToFile(platform::journalName(date), journalRowText(row) + "\r\n",
                           std::string(platform::journalHeader) + "\r\n");
}

JournalRead readJournalFile(const std::string& path) {
    JournalRead read;
    forEachLine(platform::readWholeFile(path), [&](std::size_t number, std::string_view line) {
        JournalLine parsed = readJournalLine(line);
        if (parsed.row) {
            read.rows.push_back(std::move(*parsed.row));
        } else if (!parsed.header) {
            read.faults.push_back(refusedLine(path, number, line, "journal", parsed.fault));
        }
    });
    return read;
}

void appendSoundRow(std::int64_t utcMs, const platform::LocalTime& local) {
    appendJournalRow({platform::utFieldsOfMs(utcMs),
                      platform::clockText(platform::dayFraction(local)), JournalEvent::sound},
                     local);
}

} // namespace core
