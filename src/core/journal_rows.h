// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What a row of the observation journal records.
enum class JournalEvent {
    start, // the program began to listen: its start, or "Старт"
    stop,  // it stopped listening: "Стоп", or its end
    alive, // still listening, once a minute
    echo,  // one hold of the signal ended
    sound, // a file of the kept sound began (see platform::soundFileName)
};

// One row of the journal. An echo's times are those of the press.
struct JournalRow {
    platform::LocalTime utc; // UT fields, to the millisecond
    std::string local;       // the local clock text, as the logs write it
    JournalEvent event = JournalEvent::start;
    std::int64_t holdMilliseconds = 0; // an echo's length
    std::int32_t registrations = 0;    // registrations counted during an echo
};

// ISO 8601 UT with milliseconds: "2026-12-21T18:00:03.120Z".
std::string utcText(const platform::LocalTime& utc);

// The row as one line of CSV, without its line end. The seconds (with three decimals and a
// point) and the registrations stand only in an echo's row:
//   2026-12-21T18:00:03.120Z,21:00:03,start,,
//   2026-12-21T18:07:41.005Z,21:07:41,echo,1.250,22
// A local text holding a comma or a quote is quoted as CSV quotes it.
std::string journalRowText(const JournalRow& row);

// A line of a journal as read back: the header, a row of one of the forms above, or neither,
// with what is wrong with it ("has 4 fields, not 5").
struct JournalLine {
    bool header = false;
    std::optional<JournalRow> row;
    std::string fault;
};

// Reads one line (without its line end).
JournalLine readJournalLine(std::string_view line);

// Milliseconds from 1970-01-01 00:00:00 UT to the instant of these UT fields.
std::int64_t utcMilliseconds(const platform::LocalTime& utc);

} // namespace core
