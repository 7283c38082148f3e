#pragma once

#include "detect/errors.h"
#include "detect/frame_source.h"
#include "support/echo_signal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace testsupport {

// A sound card of the test's making: a recording's samples, then the end of the stream; a loss
// of frames or the device's failure at a frame when the test asks for one.
class ScriptedSource final : public detect::FrameSource {
public:
    ScriptedSource(std::vector<float> samples, double sampleRate)
        : samples_(std::move(samples)), rate_(sampleRate) {}
    ScriptedSource(EchoSignal signal, double seconds, double sampleRate)
        : samples_(static_cast<std::size_t>(seconds * sampleRate)), rate_(sampleRate) {
        signal.render(samples_);
    }

    std::size_t lossAt = 0;
    std::uint64_t lostFrames = 0;
    std::size_t failAt = 0;

    double sampleRate() const override { return rate_; }
    Read read(std::span<float> out) override {
        Read read;
        if (lostFrames > 0 && position_ >= lossAt) {
            read.lostFrames = std::exchange(lostFrames, 0);
        }
        if (failAt > 0 && position_ >= failAt) {
            throw detect::DeviceError(detect::DeviceError::Cause::missing, "unplugged");
        }
        read.frames = std::min(out.size(), samples_.size() - position_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), read.frames,
                    out.begin());
        position_ += read.frames;
        return read;
    }

private:
    std::vector<float> samples_;
    double rate_;
    std::size_t position_ = 0;
};

} // namespace testsupport
