// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace detect {

// Where live audio comes from: the sound card through ALSA, or a test's stand-in.
class FrameSource {
public:
    struct Read {
        std::size_t frames = 0;       // samples written, from the first
        std::uint64_t lostFrames = 0; // frames lost before them (the card's buffer ran over)
    };

    virtual ~FrameSource() = default;
    virtual double sampleRate() const = 0;
    // Waits for the next samples and fills `samples` (mono, full scale ±1) with them. No frames
    // and no loss: the source has ended. Throws DeviceError when the device fails.
    virtual Read read(std::span<float> samples) = 0;
};

} // namespace detect
