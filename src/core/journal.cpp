#include "core/journal.h"

#include "core/observation_logs.h"
#include "platform/file_append.h"

namespace core {

void appendJournalRow(const JournalRow& row, const platform::LocalTime& date) {
    const std::string name = journalName(date);
    const std::string text = journalRowText(row);
    appendLine(platform::isMissingOrEmpty(name) ? std::string(journalHeader) + "\r\n" + text : text,
               name);
}

} // namespace core
