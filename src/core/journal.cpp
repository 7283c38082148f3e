// SPDX-License-Identifier: MIT
#include "core/journal.h"

#include "platform/clock_text.h"
#include "platform/file_append.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"

namespace core {

void appendJournalRow(const JournalRow& row, const platform::LocalTime& date) {
    platform::appendToFile(platform::journalName(date), journalRowText(row) + "\r\n",
                           std::string(platform::journalHeader) + "\r\n");
}

void appendSoundRow(std::int64_t utcMs, const platform::LocalTime& local) {
    appendJournalRow({platform::utFieldsOfMs(utcMs),
                      platform::clockText(platform::dayFraction(local)), JournalEvent::sound},
                     local);
}

} // namespace core
