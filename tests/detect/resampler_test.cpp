// SPDX-License-Identifier: MIT
#include "detect/resampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// The amplitude and the worst error against the same sine at the output's times, over the
// output past the filter's start.
struct ToneOut {
    double amplitude = 0;
    double worstError = 0;
};

ToneOut resampleTone(int in, int out, double hz, std::size_t block) {
    detect::Resampler resampler(in, out);
    std::vector<float> input(static_cast<std::size_t>(in) * 2);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<float>(
            0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / in));
    }
    std::vector<float> output;
    for (std::size_t at = 0; at < input.size(); at += block) {
        resampler.feed(std::span(input).subspan(at, std::min(block, input.size() - at)), output);
    }
    EXPECT_EQ(resampler.produced(), static_cast<std::int64_t>(output.size()));
    ToneOut got;
    for (std::size_t j = static_cast<std::size_t>(out) / 10; j < output.size(); ++j) {
        const double want =
            0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(j) / out);
        got.amplitude = std::max(got.amplitude, std::abs(static_cast<double>(output[j])));
        got.worstError = std::max(got.worstError, std::abs(output[j] - want));
    }
    return got;
}

// A tone up to 0.35 of the new rate lies at its times with its level (within 1 %); one above
// the new half rate is gone, whatever the blocks the stream comes in.
TEST(Resampler, KeepsTheBandAtItsTimesAndTakesOutWhatWouldFold) {
    const struct {
        int in, out;
        double hz;
        std::size_t block;
        bool passes;
    } cases[] = {
        {48000, 11025, 1000, 4800, true},  {48000, 11025, 2400, 333, true},
        {48000, 8000, 1500, 4800, true},   {44100, 11025, 3000, 1, true},
        {96000, 11025, 3800, 9600, true},  {48000, 48000, 1000, 4800, true},
        {48000, 11025, 7000, 4800, false}, {48000, 11025, 9000, 4800, false},
        {48000, 8000, 5000, 100, false},   {44100, 11025, 8000, 4410, false},
    };
    for (const auto& c : cases) {
        const ToneOut got = resampleTone(c.in, c.out, c.hz, c.block);
        if (c.passes) {
            EXPECT_LT(got.worstError, 0.5 * 0.01)
                << c.in << " to " << c.out << " Hz: " << c.hz << " Hz off its time or level";
        } else {
            EXPECT_LT(got.amplitude, 0.5 * 0.003) // 50 dB down
                << c.in << " to " << c.out << " Hz: " << c.hz << " Hz folds down";
        }
    }
}

TEST(Resampler, OutputCountFollowsTheRatesExactlyOverLongStreams) {
    detect::Resampler resampler(48000, 11025);
    std::vector<float> block(4800), output;
    std::int64_t fed = 0;
    for (int i = 0; i < 6000; ++i) { // ten minutes in blocks of 0.1 s
        output.clear();
        resampler.feed(block, output);
        fed += 4800;
    }
    // All but the filter's half length past the last output.
    const std::int64_t owed = fed * 11025 / 48000;
    EXPECT_LE(resampler.produced(), owed);
    EXPECT_GE(resampler.produced(), owed - 60);
    resampler.reset();
    EXPECT_EQ(resampler.produced(), 0);
    EXPECT_THROW(detect::Resampler(8000, 11025), std::invalid_argument);
}

} // namespace
