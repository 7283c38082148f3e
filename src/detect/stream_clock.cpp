// SPDX-License-Identifier: MIT
#include "detect/stream_clock.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

// The share of a block's small lateness or earliness taken up at each block: a card's drift of
// 10⁻⁴ stays within about 5 ms of the clock, and a block's jitter or a short stall the card's
// buffer bridged moves the stream's times by less than a millisecond a block.
constexpr double followed = 1.0 / 512;
// The waits are averaged over the last 16 blocks or so: a source faster than real time is found
// within a second or two, a card's odd early block never.
constexpr double averaged = 1.0 / 16;

} // namespace

StreamClock::StreamClock(double sampleRate, std::int64_t originMs)
    : rate_(sampleRate), originMs_(originMs) {}

StreamClock::Placement StreamClock::place(std::size_t frames, std::uint64_t lostFrames,
                                          std::int64_t nowMs) {
    const auto msOf = [this](double count) { return count / rate_ * 1000; };
    // How much later than the stream's own time the block's last sample arrived.
    double lateBy = static_cast<double>(nowMs - originMs_) - shiftMs_ -
                    msOf(static_cast<double>(frames_ + frames));
    Placement placement;
    if (lostFrames > 0 || lateBy > lateMs) {
        const double lost = std::max(msOf(static_cast<double>(lostFrames)), lateBy);
        placement.missingFrames = static_cast<std::uint64_t>(std::llround(lost / 1000 * rate_));
        lateBy -= msOf(static_cast<double>(placement.missingFrames));
    }
    frames_ += placement.missingFrames + frames;
    if (lateBy < -earlyMs) {
        // Followed as far as a source may run ahead, held back for the rest.
        const double followedAhead = std::max(lateBy, std::min(0.0, -aheadMs - shiftMs_));
        shiftMs_ += followedAhead;
        placement.waitMs = static_cast<std::uint32_t>(std::llround(followedAhead - lateBy));
    } else {
        shiftMs_ += lateBy * followed;
    }
    averageWaitMs_ += (placement.waitMs - averageWaitMs_) * averaged;
    placement.fasterThanRealTime = averageWaitMs_ > fasterAverageWaitMs;
    return placement;
}

double StreamClock::endMs() const {
    return static_cast<double>(originMs_) + shiftMs_ + static_cast<double>(frames_) / rate_ * 1000;
}

void StreamClock::anchor(std::uint64_t frames, std::int64_t nowMs) {
    frames_ = frames;
    shiftMs_ = static_cast<double>(nowMs - originMs_) - static_cast<double>(frames) / rate_ * 1000;
}

} // namespace detect
