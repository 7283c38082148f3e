// SPDX-License-Identifier: MIT
// A line of an observation journal as the report reads it. Every line is exactly one of the
// header, a row or a fault; a row's text as the program writes it reads back as the same row,
// and a row written for any values the input gives reads back as those values.
#include "core/journal_rows.h"
#include "platform/observation_files.h"
#include "target_support.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

namespace {

bool same(const core::JournalRow& a, const core::JournalRow& b) {
    const auto fields = [](const platform::LocalTime& t) {
        return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
    };
    return fields(a.utc) == fields(b.utc) && a.local == b.local && a.event == b.event &&
           a.holdMilliseconds == b.holdMilliseconds && a.registrations == b.registrations;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const core::JournalLine read = core::readJournalLine(line);
    fuzz::check(int(read.header) + int(read.row.has_value()) + int(!read.fault.empty()) == 1);
    fuzz::check(read.header == (line == platform::journalHeader));
    if (read.row) {
        const core::JournalLine again = core::readJournalLine(core::journalRowText(*read.row));
        fuzz::check(again.row && same(*again.row, *read.row));
    }
    // A row of the input's values, as the program would write it.
    if (size >= 12) {
        core::JournalRow row;
        std::uint32_t milliseconds = 0;
        std::uint32_t hold = 0;
        std::memcpy(&milliseconds, data, 4);
        std::memcpy(&hold, data + 4, 4);
        row.utc = {2000 + data[8] % 100,
                   1 + data[9] % 12,
                   1 + data[10] % 28,
                   int(milliseconds / 3'600'000 % 24),
                   int(milliseconds / 60'000 % 60),
                   int(milliseconds / 1000 % 60),
                   int(milliseconds % 1000)};
        row.event = static_cast<core::JournalEvent>(data[11] % 4);
        if (row.event == core::JournalEvent::echo) {
            row.holdMilliseconds = hold;
            row.registrations = static_cast<std::int32_t>(hold % 32001);
        }
        // The local text is what the locale's clock gives: some bytes, none a line's end.
        row.local = std::string(line.substr(12));
        if (row.local.empty() || row.local.find_first_of("\r\n") != std::string::npos) {
            return 0;
        }
        const core::JournalLine written = core::readJournalLine(core::journalRowText(row));
        fuzz::check(written.row && same(*written.row, row));
    }
    return 0;
}
