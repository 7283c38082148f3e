// SPDX-License-Identifier: MIT
#pragma once

#include "core/journal_rows.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace report {

// A stretch of UT in milliseconds since 1970, from `from` up to `to`.
struct UtSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;

    bool operator==(const UtSpan&) const = default;
};

// Rows of one listening stretch further apart than this leave the time between them out: the
// program writes a row every minute while it listens, so such a silence is a computer asleep or
// a journal that could not be written.
inline constexpr std::int64_t longestSilence = 5 * 60'000;

// The listening time of the journal, built from its start, alive and stop rows in the order
// they were written (echo rows say nothing of it): from each start to its stop, or to its last
// alive when a crash left no stop (a later start closes it there too). An alive row without a
// start before it (the start lies in an earlier journal, or its row was lost) begins a stretch
// of its own. A row earlier than the one before it ends the stretch.
class ListeningTime {
public:
    void add(const core::JournalRow& row);
    // The stretches so far, the one still open ended at its last row.
    std::vector<UtSpan> spans() const;

private:
    void close();

    std::vector<UtSpan> closed_;
    std::optional<UtSpan> open_;
};

} // namespace report
