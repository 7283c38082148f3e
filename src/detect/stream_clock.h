// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace detect {

// Where a live stream's samples lie on the program's clock. Each block is placed by the clock's
// reading when it arrived, not by the count of the samples before it: what the source did not
// deliver in time (it stalled, was restarted, the card's buffer ran over) is missing sound of its
// true length, and a block that comes before its samples could have been heard is held back to
// the clock's pace. The small steady drift of a sound card's crystal against the clock is
// followed, so that it never adds up to a stretch of its own.
class StreamClock {
public:
    // Later than this the card's buffer could not have held the samples: sound was lost.
    static constexpr std::int64_t lateMs = 250;
    // Earlier than this no sound card delivers a block.
    static constexpr std::int64_t earlyMs = 50;
    // How far ahead of the clock a source may run (a pipe's writer some blocks ahead, a burst
    // from a sound server, the clock set back a little): the stream's times follow it. A block
    // further ahead is held back until its time: the source runs faster than real time.
    static constexpr std::int64_t aheadMs = 1000;

    // Held back for a quarter of the time on average over the last blocks: no card does that
    // (one burst at the start at most), a source faster than real time does it all the time.
    static constexpr double fasterAverageWaitMs = 25;

    struct Placement {
        std::uint64_t missingFrames = 0; // sound that never came, just before the block
        std::uint32_t waitMs = 0;        // how long to hold the block back
        bool fasterThanRealTime = false; // the source has been held back again and again
    };

    // originMs: the clock's time (milliseconds since 1970 UT) at which the stream begins.
    StreamClock(double sampleRate, std::int64_t originMs);

    // A block of `frames` samples arrived at nowMs, the source having lost `lostFrames` just
    // before it (at least that many are missing).
    Placement place(std::size_t frames, std::uint64_t lostFrames, std::int64_t nowMs);

    // How far the stream's time has been moved to follow the clock, in seconds: the clock's
    // time of a sample is originMs + (its stream time + shift) × 1000.
    double shiftSeconds() const { return shiftMs_ / 1000; }
    // The clock's time of the end of the stream placed so far.
    double endMs() const;
    // After a stretch without sound: the stream, `frames` long with the block just placed, ends
    // at nowMs.
    void anchor(std::uint64_t frames, std::int64_t nowMs);

private:
    double rate_;
    std::int64_t originMs_;
    std::uint64_t frames_ = 0; // placed so far, the missing ones included
    double shiftMs_ = 0;
    double averageWaitMs_ = 0;
};

} // namespace detect
