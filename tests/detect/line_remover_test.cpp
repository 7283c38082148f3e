// SPDX-License-Identifier: MIT
// Steady lines taken out of the band's columns, and what must pass untouched: echoes, even long
// ones, and a line once it has gone.
#include "detect/line_remover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A tone's power in its bin over the noise's mean, from `from` to `to` seconds, starting at
// bin `bin` and drifting by `binsPerSecond`; dipping to `dipRatio` of it over [dipFrom, dipTo).
struct Tone {
    double from = 0;
    double to = 1e9;
    double bin = 30;
    double binsPerSecond = 0;
    double ratio = 30;
    double dipFrom = 0, dipTo = 0, dipRatio = 1;
};

struct LineCase {
    const char* what;
    Tone tone;
    double at;                   // seconds at which the tone's bin is looked at
    bool removed;                // whether it is given the noise's level there
    Tone beside = {.from = 1e9}; // a second tone, an echo beside the line
    bool atBeside = false;       // whether the second's bin is the one looked at
};

class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, TakenOutOnlyOnceTheyHaveStood) {
    const LineCase& c = GetParam();
    const detect::SpectrumLayout layout = detect::SpectrumLayout::forRate(48000);
    detect::LineRemover remover(layout, {500, 1500});
    std::mt19937_64 random(7);
    std::exponential_distribution<float> noise(1.0F);
    std::vector<float> power(layout.bins());
    const double hop = layout.hopSeconds();
    const std::size_t first = layout.binOf(500);
    for (double t = 0; t < c.at; t += hop) {
        for (float& p : power) {
            p = noise(random);
        }
        std::size_t bin = 0;
        for (const Tone* tone : {&c.tone, &c.beside}) {
            const auto at =
                first + static_cast<std::size_t>(std::lround(tone->bin + tone->binsPerSecond * t));
            const bool dipping = t >= tone->dipFrom && t < tone->dipTo;
            if (t >= tone->from && t < tone->to) {
                power[at] += static_cast<float>(tone->ratio * (dipping ? tone->dipRatio : 1));
            }
            bin = tone == &c.beside && !c.atBeside ? bin : at;
        }
        const std::vector<float> before = power;
        remover.remove(power);
        if (t + hop >= c.at) {
            if (c.removed) {
                EXPECT_LT(power[bin], 2.0F) << c.what << ": the line still stands at " << t << " s";
                EXPECT_GT(power[bin], 0.5F) << c.what << ": not the noise's level";
            } else {
                EXPECT_EQ(power[bin], before[bin]) << c.what << ": changed at " << t << " s";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Remover, Lines,
    testing::Values(
        LineCase{"a carrier, after 42 s", {}, 42, true},
        LineCase{"a carrier, after 38 s", {}, 38, false},
        LineCase{"a carrier, weak", {.ratio = 5}, 44, true},
        LineCase{"a tone drifting 2 Hz/s", {.bin = 5, .binsPerSecond = 2 / 23.4375}, 50, true},
        LineCase{"a tone drifting 5 Hz/s", {.bin = 5, .binsPerSecond = 5 / 23.4375}, 50, true},
        LineCase{"a carrier through a burst under a gain control",
                 {.dipFrom = 49, .dipTo = 50, .dipRatio = 0.1},
                 50.2,
                 true},
        LineCase{"an overdense echo of 30 s", {.from = 5, .to = 35}, 34.9, false},
        LineCase{"an echo two bins beside a carrier",
                 {},
                 50.5,
                 false,
                 {.from = 50, .to = 51, .bin = 32, .ratio = 20},
                 true},
        LineCase{"an echo under a carrier", {}, 50.5, true, {.from = 50, .to = 51, .ratio = 20}},
        LineCase{"a carrier gone 3 s ago", {.to = 50}, 53, false},
        LineCase{"an echo on the band's edge", {.from = 5, .to = 12, .bin = 0}, 11.9, false}),
    [](const testing::TestParamInfo<LineCase>& p) {
        std::string name = p.param.what;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

} // namespace
