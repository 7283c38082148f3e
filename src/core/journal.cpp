#include "core/journal.h"

#include "core/observation_logs.h"
#include "platform/file_append.h"

namespace core {

void appendJournalRow(const JournalRow& row, const platform::LocalTime& date) {
    platform::appendToFile(journalName(date), journalRowText(row) + "\r\n",
                           std::string(journalHeader) + "\r\n");
}

} // namespace core
