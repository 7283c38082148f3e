// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace core {

// Slot 0 and 32000 further ten-minute slots: about 222 days of running.
inline constexpr std::int32_t slotCount = 32001;
inline constexpr std::int32_t lastSlot = slotCount - 1;

// The state of one observation run. The program has one (see `observation`); tests make their
// own. Zeroed at program start and never reset.
struct Tally {
    double delay = 0;                               // seconds, as last set by the delay control
    std::array<std::int32_t, slotCount> slotHits{}; // registrations counted per slot
    std::array<double, slotCount> slotTimes{};      // day fraction of each slot's last registration
    std::int32_t curSlot = 0;                       // the slot in progress
    double startTime = 0;                           // day fraction at which the run started
    bool signalOn = false;                          // the observer holds the signal
    bool tenMinLatch = false;                       // the current boundary minute was taken
};

} // namespace core

namespace core {

// The program's one tally, beside the main window.
Tally& programTally();

} // namespace core
