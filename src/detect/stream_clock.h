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
    // Earlier than this no sound card delivers: the source runs faster than real time.
    static constexpr std::int64_t earlyMs = 50;

    struct Placement {
        std::uint64_t missingFrames = 0; // sound that never came, just before the block
        std::uint32_t waitMs = 0;        // how long to hold the block back
    };

    // originMs: the clock's time (milliseconds since 1970 UT) at which the stream begins.
    StreamClock(double sampleRate, std::int64_t originMs);

    // A block of `frames` samples arrived at nowMs, the source having lost `lostFrames` just
    // before it (at least that many are missing).
    Placement place(std::size_t frames, std::uint64_t lostFrames, std::int64_t nowMs);

    // How far the stream's time has been moved to follow the clock, in seconds: the clock's
    // time of a sample is originMs + (its stream time + shift) × 1000.
    double shiftSeconds() const { return shiftMs_ / 1000; }

private:
    double rate_;
    std::int64_t originMs_;
    std::uint64_t frames_ = 0; // placed so far, the missing ones included
    double shiftMs_ = 0;
};

} // namespace detect
