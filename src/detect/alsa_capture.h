// SPDX-License-Identifier: MIT
#pragma once

#include "detect/errors.h"
#include "detect/frame_source.h"

#include <string>
#include <vector>

typedef struct _snd_pcm snd_pcm_t; // NOLINT: ALSA's own declaration

namespace detect {

// Capture from an ALSA device, mono 16-bit at the rate asked for (resampled by ALSA's plug
// layer where the device itself cannot). ALSA's library is loaded at the first opening.
class AlsaCapture final : public FrameSource {
public:
    // Throws DeviceError: missing when there is no such device or card, busy when another
    // program holds it.
    AlsaCapture(const std::string& device, unsigned rate);
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;
    ~AlsaCapture() override;

    double sampleRate() const override { return rate_; }
    Read read(std::span<float> samples) override;

private:
    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    double rate_ = 0;
    std::uint64_t bufferFrames_ = 0;
    std::vector<std::int16_t> pcm16_;
};

} // namespace detect
