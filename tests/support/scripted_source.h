// SPDX-License-Identifier: MIT
#pragma once

#include "detect/errors.h"
#include "detect/frame_source.h"
#include "support/echo_signal.h"
#include "support/fake_clock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace testsupport {

// A sound card of the test's making: a recording's samples, then the end of the stream; a loss
// of frames, a stall, a restart or the device's failure at a frame when the test asks for one.
// With a fake clock given, each read waits for its samples on that clock, as a card does;
// without one it hands them over at once, faster than real time.
class ScriptedSource final : public detect::FrameSource {
public:
    ScriptedSource(std::vector<float> samples, double sampleRate, FakeClock* clock = nullptr)
        : samples_(std::move(samples)), rate_(sampleRate), clock_(clock) {}
    ScriptedSource(EchoSignal signal, double seconds, double sampleRate, FakeClock* clock = nullptr)
        : samples_(static_cast<std::size_t>(seconds * sampleRate)), rate_(sampleRate),
          clock_(clock) {
        signal.render(samples_);
    }

    // The card's buffer runs over at lossAt: lostFrames are gone, and their time passes.
    std::size_t lossAt = 0;
    std::uint64_t lostFrames = 0;
    // The read at stallAt waits stallMs longer than its samples take: nothing came meanwhile.
    std::size_t stallAt = 0;
    std::int64_t stallMs = 0;
    // From restartAt, the next `repeats` reads give the block before again at once (the writer
    // behind ALSA's file plugin gone: its buffer over and over), then the samples go on.
    std::size_t restartAt = 0;
    int repeats = 0;
    std::size_t failAt = 0;

    double sampleRate() const override { return rate_; }
    Read read(std::span<float> out) override {
        Read read;
        if (repeats > 0 && position_ >= restartAt && position_ > 0) {
            --repeats;
            read.frames = std::min(out.size(), last_.size());
            std::copy_n(last_.begin(), read.frames, out.begin());
            return read;
        }
        if (lostFrames > 0 && position_ >= lossAt) {
            read.lostFrames = std::exchange(lostFrames, 0);
            wait(static_cast<double>(read.lostFrames));
        }
        if (stallMs > 0 && position_ >= stallAt && clock_ != nullptr) {
            clock_->advance(std::exchange(stallMs, 0));
        }
        if (failAt > 0 && position_ >= failAt) {
            throw detect::DeviceError(detect::DeviceError::Cause::missing, "unplugged");
        }
        read.frames = std::min(out.size(), samples_.size() - position_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), read.frames,
                    out.begin());
        last_.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(read.frames));
        position_ += read.frames;
        wait(static_cast<double>(read.frames));
        return read;
    }

private:
    void wait(double frames) {
        if (clock_ != nullptr) {
            clock_->advance(std::llround(frames / rate_ * 1000));
        }
    }

    std::vector<float> samples_;
    double rate_;
    FakeClock* clock_;
    std::size_t position_ = 0;
    std::vector<float> last_;
};

} // namespace testsupport
