// SPDX-License-Identifier: MIT
// The detector on what a real receiver hands over: every sample rate, mains hum, a gain control
// pumped by clicks, a DC offset; and thresholds that only ever find more as they are lowered.
#include "detect/analysis.h"
#include "detect/hum_canceller.h"
#include "support/collected.h"
#include "support/echo_signal.h"
#include "support/receiver_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

using detect::Detection;
using testsupport::Click;
using testsupport::Collected;
using testsupport::EchoSignal;
using testsupport::Receiver;
using testsupport::ReceiverSignal;
using testsupport::ToneEcho;

namespace {

constexpr double noiseRms = 0.01;

// What Collected keeps, and the columns' mean power over each whole minute.
struct LevelledRun : Collected {
    std::vector<double> minuteDb;
    double sum = 0;
    std::size_t inMinute = 0;

    void column(const detect::Spectrum& column) override {
        Collected::column(column);
        if (column.seconds >= 60 * static_cast<double>(minuteDb.size() + 1)) {
            minuteDb.push_back(10 * std::log10(sum / static_cast<double>(inMinute)));
            sum = 0;
            inMinute = 0;
        }
        for (const float p : column.power) {
            sum += p / static_cast<double>(column.power.size());
        }
        ++inMinute;
    }
};

LevelledRun analysed(double rate, const std::function<void(std::span<float>)>& render,
                     double seconds, const detect::DetectorSettings& settings = {}) {
    detect::Analysis analysis(rate, settings, "the recording");
    return testsupport::collect<float, LevelledRun>(analysis, render, rate, seconds, 4096);
}

std::vector<Detection> detect(double rate, const std::function<void(std::span<float>)>& render,
                              double seconds, const detect::DetectorSettings& settings = {}) {
    detect::Analysis analysis(rate, settings, "the recording");
    return testsupport::collect<float>(analysis, render, rate, seconds, 4096).detections;
}

std::string listed(const std::vector<Detection>& detections) {
    std::string text;
    for (const Detection& d : detections) {
        text += " " + std::to_string(d.startSeconds) + " s at " + std::to_string(d.peakHz) +
                " Hz, " + std::to_string(d.snrDb) + " dB;";
    }
    return text.empty() ? " none" : text;
}

// The echoes each found once, near its start and tone, and nothing else.
void expectJust(const std::vector<ToneEcho>& echoes, const std::vector<Detection>& found,
                const std::string& what) {
    ASSERT_EQ(found.size(), echoes.size()) << what << ", found:" << listed(found);
    for (std::size_t i = 0; i < echoes.size(); ++i) {
        EXPECT_NEAR(found[i].startSeconds, echoes[i].start, 0.05) << what << " #" << i;
        EXPECT_NEAR(found[i].peakHz, echoes[i].hz, 10) << what << " #" << i;
    }
}

// The sample rates the detector is run at.
constexpr std::array supportedRates{8000.0,  11025.0, 16000.0, 22050.0,
                                    32000.0, 44100.0, 48000.0, 96000.0};

std::string rateName(const testing::TestParamInfo<double>& p) {
    return std::to_string(static_cast<int>(p.param)) + "_Hz";
}

// Noise of the same strength in 50 Hz at every rate gives the same false echoes; and an echo is
// found the same at each. Six minutes of noise pass one false echo at most (one an hour is the
// detector's rate at its default threshold; a rate whose columns were shorter gave 2 to 4).
class EveryRate : public testing::TestWithParam<double> {};

TEST_P(EveryRate, FewFalseEchoesAndTheEchoFound) {
    const double rate = GetParam();
    EchoSignal signal(rate, noiseRms, 11);
    const ToneEcho echo{200, 1000, 14, 0.2};
    signal.add(echo);
    const std::vector<Detection> found = detect(
        rate, [&](std::span<float> out) { signal.render(out); }, 360);
    int matched = 0;
    for (const Detection& d : found) {
        matched += std::abs(d.startSeconds - echo.start) < 0.05 ? 1 : 0;
    }
    EXPECT_EQ(matched, 1) << rate << " Hz, found:" << listed(found);
    EXPECT_LE(found.size() - static_cast<std::size_t>(matched), 1U)
        << rate << " Hz, found:" << listed(found);
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryRate, testing::ValuesIn(supportedRates), rateName);

// Echoes spread over twelve minutes of a stream, each found at every rate, and the noise's level
// held where it stood in the first minute: a level that walks away, however slowly, ends in
// every column taken for a gain step (no echo found after about seven minutes at 8000 Hz), or
// in no burst of noise standing over it.
class EveryRateLongStream : public testing::TestWithParam<double> {};

TEST_P(EveryRateLongStream, FindsTheEchoesAndHoldsTheLevelToTheEnd) {
    const double rate = GetParam();
    EchoSignal signal(rate, noiseRms, 1);
    std::vector<ToneEcho> echoes;
    for (double t = 60; t < 720; t += 90) {
        echoes.push_back({t, 700 + std::fmod(t * 7, 600), 18, 0.2});
        signal.add(echoes.back());
    }
    const LevelledRun run = analysed(
        rate, [&](std::span<float> out) { signal.render(out); }, 720);
    const std::vector<Detection>& found = run.detections;
    std::size_t matched = 0;
    for (const ToneEcho& echo : echoes) {
        const auto count = std::count_if(found.begin(), found.end(), [&](const Detection& d) {
            return std::abs(d.startSeconds - echo.start) < 0.05 &&
                   std::abs(d.peakHz - echo.hz) < 10;
        });
        EXPECT_EQ(count, 1) << rate << " Hz, the echo at " << echo.start
                            << " s, found:" << listed(found);
        matched += static_cast<std::size_t>(count);
    }
    EXPECT_LE(found.size() - matched, 1U) << rate << " Hz, found:" << listed(found);
    ASSERT_GE(run.minuteDb.size(), 11U) << rate << " Hz";
    for (std::size_t minute = 1; minute < run.minuteDb.size(); ++minute) {
        EXPECT_NEAR(run.minuteDb[minute], run.minuteDb[0], 0.5)
            << rate << " Hz, the noise's level in minute " << minute + 1 << " against the first";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryRateLongStream, testing::ValuesIn(supportedRates), rateName);

// A row's `what`, as a test's name.
template <class Case> std::string whatName(const testing::TestParamInfo<Case>& p) {
    std::string name = p.param.what;
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

// A receiver's faults, one row each; the echoes beside them found as in clean noise.
struct ReceiverCase {
    const char* what;
    double rate;
    Receiver receiver;
    std::vector<Click> clicks;
    std::vector<ToneEcho> echoes;
    double seconds;
    double mainsHz; // the hum the front end should find
    std::vector<testsupport::SteadyTone> tones = {};
};

class ReceiverFaults : public testing::TestWithParam<ReceiverCase> {};

Receiver hum(double mainsHz) {
    Receiver receiver;
    receiver.mainsHz = mainsHz;
    for (int h = 1; h <= 24; ++h) {
        receiver.humDb.push_back(6 + 8 * std::fmod(h * 0.618, 1.0));
    }
    return receiver;
}

Receiver gainControl() {
    Receiver receiver;
    receiver.agcLevel = 3 * noiseRms;
    return receiver;
}

// Echoes on a harmonic of 50 Hz, between harmonics, and a strong one; once the hum has been
// found (half a minute).
std::vector<ToneEcho> echoesAmongHarmonics() {
    return {{42, 1000, 14, 0.2}, {46, 1025, 14, 0.2}, {50, 1010, 14, 0.3}, {54, 1140, 20, 0.1}};
}

TEST_P(ReceiverFaults, FindTheEchoesAsInCleanNoise) {
    const ReceiverCase& c = GetParam();
    EchoSignal sky(c.rate, noiseRms, 3);
    for (const ToneEcho& e : c.echoes) {
        sky.add(e);
    }
    for (const Click& k : c.clicks) {
        sky.add(k);
    }
    for (const testsupport::SteadyTone& tone : c.tones) {
        sky.add(tone);
    }
    ReceiverSignal signal(std::move(sky), c.receiver, 4);
    expectJust(c.echoes,
               detect(
                   c.rate, [&](std::span<float> out) { signal.render(out); }, c.seconds),
               c.what);
}

TEST_P(ReceiverFaults, FindTheMains) {
    const ReceiverCase& c = GetParam();
    ReceiverSignal signal(EchoSignal(c.rate, noiseRms, 3), c.receiver, 4);
    detect::HumCanceller canceller(c.rate);
    std::vector<float> block(4096);
    for (double done = 0; done < 40; done += static_cast<double>(block.size()) / c.rate) {
        signal.render(block);
        canceller.clean(block);
    }
    EXPECT_EQ(canceller.mainsHz(), c.mainsHz) << c.what;
}

Receiver withDc(Receiver receiver, double dc) {
    receiver.dc = dc;
    return receiver;
}

// Bursts of noise 8 dB over the receiver's for 0.8 s, every 15 s: under a gain control each
// hides the tones in the band for its length.
Receiver burstsUnderGainControl(double seconds) {
    Receiver receiver = gainControl();
    for (double t = 12; t < seconds; t += 15) {
        receiver.bursts.push_back({t, 0.8, 8});
    }
    return receiver;
}

// A carrier, and a tone drifting over the band and back, swelling by ±6 dB.
std::vector<testsupport::SteadyTone> carrierAndDriftingTone() {
    return {{1230, 20}, {700, 16, 2, 600, 1400, 6, 25}};
}

std::vector<Click> clicksEvery(double seconds, double from, double to, double amplitude) {
    std::vector<Click> clicks;
    for (double t = from; t < to; t += seconds) {
        clicks.push_back({t, amplitude});
    }
    return clicks;
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, ReceiverFaults,
    testing::Values(
        ReceiverCase{"hum of 50 Hz", 48000, hum(50), {}, echoesAmongHarmonics(), 58, 50},
        ReceiverCase{"hum of 60 Hz", 48000, hum(60), {}, echoesAmongHarmonics(), 58, 60},
        ReceiverCase{
            "hum of 50 Hz at 11025 Hz", 11025, hum(50), {}, echoesAmongHarmonics(), 58, 50},
        ReceiverCase{"hum of 60 Hz at 8000 Hz", 8000, hum(60), {}, echoesAmongHarmonics(), 58, 60},
        ReceiverCase{"hum of 60 Hz at 44100 Hz and a DC offset",
                     44100,
                     withDc(hum(60), 0.2),
                     {},
                     echoesAmongHarmonics(),
                     58,
                     60},
        ReceiverCase{"no hum", 48000, {}, {}, echoesAmongHarmonics(), 58, 0},
        ReceiverCase{"a gain control pumped by clicks", 48000, gainControl(),
                     clicksEvery(2.3, 5, 58, 0.8), echoesAmongHarmonics(), 58, 0},
        ReceiverCase{"a gain control, an echo a moment after a click",
                     48000,
                     gainControl(),
                     {{11.7, 0.5}, {15.9, 0.3}},
                     {{12, 1000, 15, 0.2}, {16, 1020, 15, 0.3}},
                     20,
                     0},
        ReceiverCase{"a carrier and a drifting tone through bursts under a gain control",
                     48000,
                     burstsUnderGainControl(150),
                     {},
                     {{60.3, 1010, 15, 0.2}, {101.1, 990, 15, 0.3}},
                     150,
                     0,
                     carrierAndDriftingTone()}),
    whatName<ReceiverCase>);

// The volume turned, or the band's noise risen for good, at 45 s: the new level is the usual
// one once it has held for the normaliser's 5 s, and the count goes on. The echoes before the
// step, and those from 7 s after it on (5 s, and the detector's counted columns before an echo),
// are each found once; of those in between any may be missed, and one false echo at most is
// found around the step. Before, nothing was found after a rise of more than a step.
struct VolumeStep {
    const char* what;
    double rate;
    double stepDb;
};

class VolumeSteps : public testing::TestWithParam<VolumeStep> {};

TEST_P(VolumeSteps, TheCountGoesOnAtTheNewLevel) {
    const VolumeStep& c = GetParam();
    constexpr double stepAt = 45;
    constexpr double settled = stepAt + 7;
    EchoSignal signal(c.rate, noiseRms, 6);
    std::vector<ToneEcho> echoes;
    for (double t = 15; t < 120; t += 4.5) {
        echoes.push_back({t, 800 + std::fmod(t * 37, 400), 16, 0.2});
        signal.add(echoes.back());
    }
    const auto gain = static_cast<float>(std::pow(10.0, c.stepDb / 20));
    const auto first = static_cast<std::size_t>(stepAt * c.rate);
    std::size_t position = 0;
    const std::vector<Detection> found = detect(
        c.rate,
        [&](std::span<float> out) {
            signal.render(out);
            for (std::size_t i = position < first ? first - position : 0; i < out.size(); ++i) {
                out[i] *= gain;
            }
            position += out.size();
        },
        125);
    std::size_t matched = 0;
    std::string wrong;
    for (const ToneEcho& echo : echoes) {
        const auto count = std::count_if(found.begin(), found.end(), [&](const Detection& d) {
            return std::abs(d.startSeconds - echo.start) < 0.05 &&
                   std::abs(d.peakHz - echo.hz) < 10;
        });
        const bool anyCount = echo.start >= stepAt && echo.start < settled;
        if (count > 1 || (count == 0 && !anyCount)) {
            wrong += " " + std::to_string(echo.start) + " s found " + std::to_string(count) + ";";
        }
        matched += static_cast<std::size_t>(count);
    }
    EXPECT_EQ(wrong, "") << c.what << ", the echoes not found once:" << wrong
                         << " found:" << listed(found);
    EXPECT_LE(found.size() - matched, 1U) << c.what << ", found:" << listed(found);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, VolumeSteps,
    testing::Values(VolumeStep{"up 3 dB", 48000, 3}, VolumeStep{"up 6 dB", 48000, 6},
                    VolumeStep{"down 6 dB", 48000, -6}, VolumeStep{"up 10 dB", 48000, 10},
                    VolumeStep{"up 3 dB at 8000 Hz", 8000, 3},
                    VolumeStep{"up 6 dB at 8000 Hz", 8000, 6},
                    VolumeStep{"up 6 dB at 11025 Hz", 11025, 6},
                    VolumeStep{"down 6 dB at 8000 Hz", 8000, -6},
                    VolumeStep{"up 10 dB at 22050 Hz", 22050, 10}, VolumeStep{"no step", 48000, 0}),
    whatName<VolumeStep>);

// A lower threshold never finds fewer of the echoes of one recording, down to the lowest.
TEST(Threshold, ALowerOneNeverFindsFewerEchoes) {
    std::vector<ToneEcho> echoes;
    for (int i = 0; i < 24; ++i) {
        echoes.push_back({5.0 + 3 * i, 990.0 + i % 5 * 5, 6.0 + i % 4 * 3, 0.1 + 0.1 * (i % 3)});
    }
    std::vector<std::size_t> found;
    const std::vector<double> thresholds{14, 12, 11, 10, 8, 6, 4, 2, 0};
    for (const double threshold : thresholds) {
        EchoSignal signal(48000, noiseRms, 21);
        for (const ToneEcho& e : echoes) {
            signal.add(e);
        }
        detect::DetectorSettings settings;
        settings.thresholdDb = threshold;
        const std::vector<Detection> got = detect(
            48000, [&](std::span<float> out) { signal.render(out); }, 80, settings);
        std::size_t matched = 0;
        for (const ToneEcho& e : echoes) {
            matched += std::any_of(got.begin(), got.end(), [&](const Detection& d) {
                return d.startSeconds > e.start - 0.15 && d.startSeconds < e.start + 2 * e.decay;
            });
        }
        found.push_back(matched);
    }
    for (std::size_t i = 1; i < thresholds.size(); ++i) {
        EXPECT_GE(found[i], found[i - 1])
            << thresholds[i] << " dB found " << found[i] << " echoes, " << thresholds[i - 1]
            << " dB " << found[i - 1];
    }
}

} // namespace
