// SPDX-License-Identifier: MIT
#include "core/journal.h"

#include "platform/file_append.h"
#include "platform/observation_files.h"

namespace core {

void appendJournalRow(const JournalRow& row, const platform::LocalTime& date) {
    platform::appendToFile(platform::journalName(date), journalRowText(row) + "\r\n",
                           std::string(platform::journalHeader) + "\r\n");
}

} // namespace core
