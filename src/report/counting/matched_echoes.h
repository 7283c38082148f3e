// SPDX-License-Identifier: MIT
#pragma once

#include "core/review_file.h"
#include "report/reading/detection_files.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace report {

// An echo of the observer's hand: a journal's echo row, its press and its hold.
struct HandEcho {
    std::int64_t startMs = 0; // UT, milliseconds since 1970
    std::int64_t holdMs = 0;

    bool operator==(const HandEcho&) const = default;
};

// Which counts heard an echo.
enum class EchoSource { hand, machine, both };

// A hand echo and the detector's within a second of it are one echo.
inline constexpr std::int64_t sameEchoMilliseconds = 1000;

// One echo of the night as either count or both have it.
struct MatchedEcho {
    std::optional<HandEcho> hand;
    std::optional<DetectedEcho> machine;
    std::optional<core::Verdict> verdict; // the observer's, once reviewed

    EchoSource source() const {
        return !machine ? EchoSource::hand : !hand ? EchoSource::machine : EchoSource::both;
    }
    // The hand's start when the hand has it (the hour it counts in), else the detector's.
    std::int64_t startMs() const { return hand ? hand->startMs : machine->startMs; }
    core::ReviewSource reviewSource() const { return static_cast<core::ReviewSource>(source()); }
    // Whether it was an echo: as the verdict says, and without one, when the hand heard it.
    bool real() const { return verdict ? *verdict == core::Verdict::echo : hand.has_value(); }
    // The verdict's row as the review file keeps it.
    core::ReviewRow reviewRow(core::Verdict given) const {
        return {startMs(), reviewSource(), given};
    }
};

// The echoes of both counts in time order, each hand echo matched with the detector's echo
// within a second of it, the nearer when there are two; an echo of one count that has none
// within a second of it in the other stands alone. Neither list need be in order.
std::vector<MatchedEcho> matchEchoes(std::vector<HandEcho> hand, std::vector<DetectedEcho> machine);

// Gives each echo its verdict of the rows: the row of its start, the hand's or the detector's,
// whatever source the row names (a verdict stays with its echo when the detector, run again,
// finds it or loses it), the last such row when there are several; the others keep none.
void applyVerdicts(std::vector<MatchedEcho>& echoes, const std::vector<core::ReviewRow>& rows);

} // namespace report
