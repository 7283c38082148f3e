// SPDX-License-Identifier: MIT
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>

namespace detect {

// Where complex samples come from: an IQ recording, a radio on this machine or across the
// network. The analysis takes them as they come (IqAnalysis); what the radio was tuned to is
// the source's to say.
class IqSource {
public:
    struct Read {
        std::size_t frames = 0;       // samples written, from the first
        std::uint64_t lostFrames = 0; // samples lost before them (a buffer ran over, a drop)
    };

    virtual ~IqSource() = default;
    // Complex samples a second.
    virtual double sampleRate() const = 0;
    // The frequency at the samples' 0 Hz, in Hz.
    virtual double centreHz() const = 0;
    // Waits for the next samples and fills `samples` (full scale: magnitude 1) with them. No
    // frames and no loss: the source has ended. Throws DeviceError when a device fails.
    virtual Read read(std::span<std::complex<float>> samples) = 0;
};

} // namespace detect
