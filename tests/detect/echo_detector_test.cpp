// SPDX-License-Identifier: MIT
#include "detect/analysis.h"
#include "detect/errors.h"
#include "support/collected.h"
#include "support/echo_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using detect::Detection;
using testsupport::Click;
using testsupport::Collected;
using testsupport::EchoSignal;
using testsupport::SteadyTone;
using testsupport::ToneEcho;

namespace {

constexpr double rate = 48000;
constexpr double noiseRms = 0.01;

Collected analyse(EchoSignal& signal, double seconds,
                  const detect::DetectorSettings& settings = {}) {
    detect::Analysis analysis(signal.sampleRate(), settings, "the recording");
    return testsupport::collect<float>(
        analysis, [&](std::span<float> block) { signal.render(block); }, rate, seconds, 4096);
}

EchoSignal withEchoes(const std::vector<ToneEcho>& echoes) {
    EchoSignal signal(rate, noiseRms, 7);
    for (const ToneEcho& e : echoes) {
        signal.add(e);
    }
    return signal;
}

struct EchoCase {
    const char* what;
    std::vector<ToneEcho> echoes;
    std::vector<SteadyTone> tones;
    std::vector<Click> clicks;
    double seconds;
    std::vector<ToneEcho> expected; // start, hz, snrDb and length + decay as the duration
};

class DetectorRules : public testing::TestWithParam<EchoCase> {};

TEST_P(DetectorRules, FindTheEchoesAndNothingElse) {
    const EchoCase& c = GetParam();
    EchoSignal signal = withEchoes(c.echoes);
    for (const SteadyTone& t : c.tones) {
        signal.add(t);
    }
    for (const Click& k : c.clicks) {
        signal.add(k);
    }
    const Collected found = analyse(signal, c.seconds);
    ASSERT_EQ(found.detections.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const ToneEcho& want = c.expected[i];
        const Detection& got = found.detections[i];
        EXPECT_NEAR(got.startSeconds, want.start, 0.03) << c.what << " #" << i;
        EXPECT_NEAR(got.peakHz, want.hz, 10) << c.what << " #" << i;
        EXPECT_NEAR(got.snrDb, want.snrDb, 2) << c.what << " #" << i;
        if (want.length > 0) {
            EXPECT_NEAR(got.seconds, want.length, 1.0) << c.what << " #" << i;
        }
    }
}

template <typename Case> std::string nameOf(const testing::TestParamInfo<Case>& param) {
    std::string name = param.param.what;
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

ToneEcho underdense(double start, double hz, double snrDb, double decay) {
    return {start, hz, snrDb, decay};
}

ToneEcho overdense(double start, double hz, double snrDb, double length, double rise = 0.05,
                   double fadeHz = 0.5) {
    ToneEcho e{start, hz, snrDb, 0.3};
    e.length = length;
    e.rise = rise;
    e.fadeHz = fadeHz;
    return e;
}

SteadyTone drifting(double snrDb, double hzPerSecond) {
    return {700, snrDb, hzPerSecond, 600, 1400, 4, 20};
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DetectorRules,
    testing::Values(
        EchoCase{"an underdense echo",
                 {underdense(5, 1003.5, 20, 0.2)},
                 {},
                 {},
                 8,
                 {underdense(5, 1003.5, 20, 0.2)}},
        EchoCase{"a short faint one",
                 {underdense(5, 820, 12, 0.05)},
                 {},
                 {},
                 8,
                 {underdense(5, 820, 12, 0.05)}},
        EchoCase{"a faint long one, no column of it at the threshold",
                 {underdense(5, 1000, 9, 0.5)},
                 {},
                 {},
                 8,
                 {underdense(5, 1000, 9, 0.5)}},
        EchoCase{"two in a row",
                 {underdense(4, 1000, 18, 0.1), underdense(6.5, 1010, 25, 0.3)},
                 {},
                 {},
                 9,
                 {underdense(4, 1000, 18, 0.1), underdense(6.5, 1010, 25, 0.3)}},
        EchoCase{"an overdense echo with fading",
                 {overdense(4, 1000, 20, 12)},
                 {},
                 {},
                 20,
                 {overdense(4, 1000, 20, 12)}},
        EchoCase{"outside the band",
                 {underdense(5, 2000, 25, 0.2), underdense(6, 300, 25, 0.2)},
                 {},
                 {},
                 8,
                 {}},
        EchoCase{"below the threshold", {underdense(5, 1000, 2, 0.3)}, {}, {}, 8, {}},
        EchoCase{"a steady carrier", {}, {{1200, 25}}, {}, 60, {}},
        EchoCase{"an echo beside a steady carrier",
                 {underdense(30, 1000, 15, 0.2)},
                 {{1200, 25}},
                 {},
                 35,
                 {underdense(30, 1000, 15, 0.2)}},
        EchoCase{"a drifting, swelling tone", {}, {drifting(20, 3)}, {}, 120, {}},
        EchoCase{"an echo beside a drifting tone",
                 {underdense(40, 1000, 15, 0.2)},
                 {drifting(20, 3)},
                 {},
                 45,
                 {underdense(40, 1000, 15, 0.2)}},
        EchoCase{
            "clicks", {}, {}, {{3, 0.05}, {4.5, 0.2}, {6, 0.8}, {7.2, 0.02}, {8, 0.1}}, 10, {}},
        EchoCase{"a click inside an echo",
                 {overdense(4, 1000, 20, 3)},
                 {},
                 {{5.5, 0.5}},
                 10,
                 {overdense(4, 1000, 20, 3)}}),
    nameOf<EchoCase>);

// Long echoes: deep, slow fades, and a short first part before a fade, are one echo from its
// start; two echoes further apart than a fade may last, or than the shorter lasted, stay two.
struct OverdenseCase {
    const char* what;
    std::vector<ToneEcho> parts;
    double seconds;
    std::vector<std::pair<double, double>> expected; // start and duration, seconds
};

class OverdenseEchoes : public testing::TestWithParam<OverdenseCase> {};

TEST_P(OverdenseEchoes, OneDetectionEachFromItsStart) {
    const OverdenseCase& c = GetParam();
    EchoSignal signal = withEchoes(c.parts);
    const Collected found = analyse(signal, c.seconds);
    ASSERT_EQ(found.detections.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const auto [start, seconds] = c.expected[i];
        const Detection& got = found.detections[i];
        EXPECT_NEAR(got.startSeconds, start, 0.05) << c.what << " #" << i;
        EXPECT_NEAR(got.seconds, seconds, 1.0) << c.what << " #" << i;
    }
}

ToneEcho plateau(double start, double snrDb, double length) {
    // A steady part that ends within a few windows: what follows is a part of its own.
    return {start, 1000, snrDb, 0.02, length, 0.005, 0.001};
}

INSTANTIATE_TEST_SUITE_P(
    Signals, OverdenseEchoes,
    testing::Values(OverdenseCase{"fades that outlast the hold",
                                  {overdense(4, 1000, 12, 12, 0.05, 0.25)},
                                  20,
                                  {{4, 12.3}}},
                    OverdenseCase{"a short first part, a fade past the hold, the rest",
                                  {plateau(4, 6, 0.3), plateau(5.1, 15, 3)},
                                  10,
                                  {{4, 4.1}}},
                    OverdenseCase{"an underdense echo, an overdense one 2 s on",
                                  {underdense(3, 1000, 20, 0.1), overdense(5, 1000, 15, 4)},
                                  12,
                                  {{3, 0.3}, {5, 4.3}}},
                    OverdenseCase{"two at one tone, 3.5 s apart",
                                  {overdense(3, 1000, 15, 3), overdense(10, 1005, 15, 4)},
                                  17,
                                  {{3, 3.3}, {10, 4.3}}}),
    nameOf<OverdenseCase>);

// A lower threshold counts every echo a higher one does, at the same start and length: the
// echoes are looked for and followed alike at every threshold, which only tells which count.
// Echoes from 6 to 16 dB of every decay, and the noise's own peaks at the lowest thresholds.
TEST(Thresholds, ALowerOneFindsEveryEchoAHigherOneDoes) {
    std::vector<ToneEcho> echoes;
    double t = 3;
    for (int i = 0; i < 40; ++i) {
        const double snr = 6 + (i * 7) % 11;
        const double decay = 0.05 * (1 + (i * 3) % 10);
        echoes.push_back(underdense(t, 900 + 5 * (i % 40), snr, decay));
        t += 2.5;
    }
    echoes.push_back(overdense(t, 1000, 9, 8));
    const std::vector<double> thresholds{8, 10.5, 11, 12, 13, 15};
    std::vector<std::vector<Detection>> found;
    for (const double threshold : thresholds) {
        EchoSignal signal = withEchoes(echoes);
        detect::DetectorSettings settings;
        settings.thresholdDb = threshold;
        found.push_back(analyse(signal, t + 12, settings).detections);
    }
    for (std::size_t i = 1; i < thresholds.size(); ++i) {
        EXPECT_GE(found[i - 1].size(), found[i].size()) << thresholds[i];
        for (const Detection& higher : found[i]) {
            const bool alsoLower =
                std::any_of(found[i - 1].begin(), found[i - 1].end(), [&](const Detection& d) {
                    return d.startSeconds == higher.startSeconds && d.seconds == higher.seconds;
                });
            EXPECT_TRUE(alsoLower) << "at " << higher.startSeconds << " s, found at "
                                   << thresholds[i] << " dB and not at " << thresholds[i - 1];
        }
    }
    // The thresholds do choose: the highest counts fewer than the lowest.
    EXPECT_LT(found.back().size() + 5, found.front().size());
}

} // namespace
