// SPDX-License-Identifier: MIT
#include "detect/analysis.h"
#include "detect/errors.h"
#include "detect/iq_analysis.h"
#include "support/collected.h"
#include "support/echo_signal.h"
#include "support/iq_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using detect::Detection;
using testsupport::Aircraft;
using testsupport::Collected;
using testsupport::IqSignal;
using testsupport::SteadyTone;
using testsupport::ToneEcho;

namespace {

// An IQ rate that takes both of the down-converter's stages, and a beacon off the centre as
// a station tunes it, away from the dongle's DC offset.
constexpr double iqRate = 96000;
constexpr double beaconOffsetHz = 20000;
constexpr double centreHz = 143030000;
constexpr double beaconHz = centreHz + beaconOffsetHz;
constexpr double iqNoiseRms = 0.05;
// The receiver's audio of the same echoes: the beacon at this tone (an upper sideband receiver
// tuned that far below it), the band the beacon's ±1 kHz.
constexpr double audioRate = 48000;
constexpr double audioBeaconHz = 1500;
constexpr double audioNoiseRms = 0.01;

struct Scene {
    std::vector<ToneEcho> echoes; // hz: the Doppler shift
    std::vector<SteadyTone> tones;
    std::vector<Aircraft> aircraft;
    double seconds = 60;
};

Collected analyseIq(const Scene& scene, std::uint64_t seed = 11) {
    IqSignal signal(iqRate, beaconOffsetHz, iqNoiseRms, seed);
    for (const ToneEcho& echo : scene.echoes) {
        signal.add(echo);
    }
    for (const SteadyTone& tone : scene.tones) {
        signal.add(tone);
    }
    for (const Aircraft& plane : scene.aircraft) {
        signal.add(plane);
    }
    signal.setDc({0.02F, -0.01F});
    detect::IqAnalysis analysis(iqRate, {centreHz, beaconHz}, {});
    return testsupport::collect<std::complex<float>>(
        analysis, [&](std::span<std::complex<float>> block) { signal.render(block); }, iqRate,
        scene.seconds, 9600);
}

// The same scene as a receiver's audio: no Doppler sign there, the tones above and below the
// beacon only by where the receiver was tuned. An aircraft is left out: the audio has none
// to compare.
Collected analyseAudio(const Scene& scene, std::uint64_t seed = 11) {
    testsupport::EchoSignal signal(audioRate, audioNoiseRms, seed);
    for (ToneEcho echo : scene.echoes) {
        echo.hz += audioBeaconHz;
        signal.add(echo);
    }
    for (SteadyTone tone : scene.tones) {
        tone.hz += audioBeaconHz;
        signal.add(tone);
    }
    detect::DetectorSettings settings;
    settings.band = {audioBeaconHz - 1000, audioBeaconHz + 1000};
    detect::Analysis analysis(audioRate, settings, "the recording");
    return testsupport::collect<float>(
        analysis, [&](std::span<float> block) { signal.render(block); }, audioRate, scene.seconds,
        4800);
}

// The detection that started with the echo, if one did.
const Detection* found(const std::vector<Detection>& detections, const ToneEcho& echo) {
    for (const Detection& d : detections) {
        if (d.startSeconds > echo.start - 0.25 && d.startSeconds < echo.start + 0.3) {
            return &d;
        }
    }
    return nullptr;
}

TEST(IqAnalysis, EchoesKeepTheirDopplerSignAndValue) {
    Scene scene;
    const std::vector<double> shifts{-500, -375, -250, -130, -60, 70, 140, 260, 380, 500};
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        scene.echoes.push_back({5.0 + 5.0 * static_cast<double>(i), shifts[i], 16, 0.3});
    }
    scene.tones.push_back({3, 30}); // the direct wave, a few hertz off by the dongle's ppm
    scene.seconds = 5.0 + 5.0 * static_cast<double>(shifts.size()) + 3;
    const Collected got = analyseIq(scene);
    EXPECT_EQ(got.detections.size(), scene.echoes.size());
    for (const ToneEcho& echo : scene.echoes) {
        SCOPED_TRACE(testing::Message()
                     << "the echo at " << echo.start << " s, " << echo.hz << " Hz from the beacon");
        const Detection* d = found(got.detections, echo);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->dopplerHz.has_value());
        EXPECT_NEAR(*d->dopplerHz, echo.hz, 5);
        EXPECT_NEAR(d->peakHz, beaconHz + echo.hz, 5);
        if (std::abs(echo.hz - 3) > 100) {
            // Nearer, the detector's strongest bin is the direct wave's flank.
            EXPECT_NEAR(d->snrDb, echo.snrDb, 2);
        }
        ASSERT_TRUE(d->driftHzPerSecond.has_value());
        EXPECT_NEAR(*d->driftHzPerSecond, 0, 60);
    }
}

TEST(IqAnalysis, AHeadEchosDriftIsMeasured) {
    struct Case {
        double hz;
        double drift; // Hz a second
    };
    // Away from the direct wave, which a tone's bins cannot be told from as it crosses it.
    const std::vector<Case> cases{{300, -2000}, {-450, 2000}, {200, -800}, {-450, 1200}};
    Scene scene;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ToneEcho head{5.0 + 5.0 * static_cast<double>(i), cases[i].hz, 25, 0.06};
        head.driftHzPerSecond = cases[i].drift;
        scene.echoes.push_back(head);
    }
    scene.tones.push_back({3, 30});
    scene.seconds = 5.0 + 5.0 * static_cast<double>(cases.size()) + 3;
    const Collected got = analyseIq(scene);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].drift << " Hz/s from " << cases[i].hz << " Hz");
        const Detection* d = found(got.detections, scene.echoes[i]);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->driftHzPerSecond.has_value());
        EXPECT_NEAR(*d->driftHzPerSecond, cases[i].drift, 0.15 * std::abs(cases[i].drift));
        EXPECT_GT(*d->dopplerHz * cases[i].hz, 0) << "the sign of its Doppler";
    }
}

TEST(IqAnalysis, TheDirectWaveAndAnAircraftAreNoEchoes) {
    Scene scene;
    scene.tones.push_back({3, 35});
    scene.aircraft.push_back({10, 120, 180, -120, 28});
    scene.aircraft.push_back({100, 90, -300, 250, 22});
    scene.seconds = 200;
    const Collected got = analyseIq(scene);
    for (const Detection& d : got.detections) {
        ADD_FAILURE() << "an echo at " << d.startSeconds << " s, " << *d.dopplerHz << " Hz";
    }
}

TEST(IqAnalysis, FindsWhatTheAudioOfTheSameEchoesFinds) {
    // Echoes of every kind at Doppler shifts across the band, weak to strong, beside the direct
    // wave: the IQ's recall and share of false echoes within 0.05 of the audio's.
    Scene scene;
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> shift(-500, 500), snr(6, 20), decay(0.05, 0.5),
        unit(0, 1);
    for (double start = 3; start < 480; start += 4) {
        ToneEcho echo{start, shift(random), snr(random), decay(random)};
        const double kind = unit(random);
        if (kind < 0.15) {
            echo.length = 1 + 3 * unit(random); // overdense
        } else if (kind < 0.35) {
            echo.driftHzPerSecond = (unit(random) < 0.5 ? -1 : 1) * 2000 * unit(random);
            echo.decay = 0.05;
            echo.snrDb += 6;
        }
        scene.echoes.push_back(echo);
    }
    scene.tones.push_back({3, 30});
    scene.seconds = 485;
    const Collected iq = analyseIq(scene);
    const Collected audio = analyseAudio(scene);
    struct Score {
        double recall = 0;
        double falseShare = 0;
    };
    const auto score = [&](const std::vector<Detection>& detections) {
        std::size_t hits = 0;
        for (const ToneEcho& echo : scene.echoes) {
            hits += found(detections, echo) != nullptr ? 1U : 0U;
        }
        std::size_t falseEchoes = 0;
        for (const Detection& d : detections) {
            bool matched = false;
            for (const ToneEcho& echo : scene.echoes) {
                matched = matched ||
                          (d.startSeconds > echo.start - 0.25 && d.startSeconds < echo.end() + 1);
            }
            falseEchoes += matched ? 0U : 1U;
        }
        return Score{static_cast<double>(hits) / static_cast<double>(scene.echoes.size()),
                     detections.empty() ? 0.0
                                        : static_cast<double>(falseEchoes) /
                                              static_cast<double>(detections.size())};
    };
    const Score fromIq = score(iq.detections);
    const Score fromAudio = score(audio.detections);
    std::cout << "recall: IQ " << fromIq.recall << ", audio " << fromAudio.recall
              << "; false share: IQ " << fromIq.falseShare << ", audio " << fromAudio.falseShare
              << "\n";
    EXPECT_NEAR(fromIq.recall, fromAudio.recall, 0.05);
    EXPECT_NEAR(fromIq.falseShare, fromAudio.falseShare, 0.05);
    EXPECT_GT(fromIq.recall, 0.7);
    // The Doppler of every steady echo found, within 5 Hz.
    for (const ToneEcho& echo : scene.echoes) {
        const Detection* d = found(iq.detections, echo);
        if (d != nullptr && echo.driftHzPerSecond == 0 && std::abs(echo.hz - 3) > 40) {
            EXPECT_NEAR(*d->dopplerHz, echo.hz, 5)
                << "the echo at " << echo.start << " s, " << echo.snrDb << " dB, decay "
                << echo.decay << " s, plateau " << echo.length << " s";
        }
    }
}

TEST(IqAnalysis, NoiseAloneStartsNoMoreEchoesThanInAudio) {
    // Half an hour of noise, the direct wave and the dongle's DC offset, at the lowest rate
    // that holds the band: the noise's own peaks start as few echoes in the beacon's band as in
    // a receiver's audio of the same width, at most one an hour as the threshold is chosen.
    constexpr double rate = 8000;
    constexpr double seconds = 1800;
    IqSignal iq(rate, 1500, iqNoiseRms, 21);
    iq.add(SteadyTone{3, 30});
    iq.setDc({0.02F, -0.01F});
    detect::IqAnalysis analysis(rate, {centreHz, centreHz + 1500}, {});
    const Collected fromIq = testsupport::collect<std::complex<float>>(
        analysis, [&](std::span<std::complex<float>> block) { iq.render(block); }, rate, seconds,
        8000);
    Scene audioScene;
    audioScene.tones.push_back({3, 30});
    audioScene.seconds = seconds;
    const Collected fromAudio = analyseAudio(audioScene, 21);
    std::cout << "false echoes in half an hour: IQ " << fromIq.detections.size() << ", audio "
              << fromAudio.detections.size() << "\n";
    EXPECT_LE(fromIq.detections.size(), fromAudio.detections.size() + 1);
    EXPECT_LE(fromIq.detections.size(), 1U);
}

TEST(IqAnalysis, AGapIsAGapOfItsLength) {
    IqSignal signal(iqRate, beaconOffsetHz, iqNoiseRms, 3);
    signal.add(ToneEcho{2, 100, 18, 0.3});
    detect::IqAnalysis analysis(iqRate, {centreHz, beaconHz}, {});
    Collected sink;
    std::vector<std::complex<float>> block(96000);
    for (int second = 0; second < 4; ++second) {
        signal.render(block);
        analysis.feed(block, sink);
    }
    analysis.skip(48000, sink);
    signal.render(std::span(block).first(48000));
    for (int second = 0; second < 3; ++second) {
        signal.render(block);
        analysis.feed(block, sink);
    }
    analysis.finish(sink);
    ASSERT_EQ(sink.gaps.size(), 1U);
    EXPECT_DOUBLE_EQ(sink.gaps[0].startSeconds, 4);
    EXPECT_DOUBLE_EQ(sink.gaps[0].seconds, 0.5);
    EXPECT_NEAR(analysis.seconds(), 7.5, 1e-9);
    ASSERT_EQ(sink.detections.size(), 1U);
    EXPECT_NEAR(sink.detections[0].startSeconds, 2, 0.05);
    // Columns run on at their pace after the gap, none for its half second.
    const double columnsPerSecond = 1 / analysis.layout().spectrum.hopSeconds();
    EXPECT_NEAR(static_cast<double>(sink.columns), 7 * columnsPerSecond, 12);
}

TEST(IqAnalysis, RefusesABeaconOutsideTheIq) {
    try {
        detect::IqAnalysis analysis(iqRate, {centreHz, centreHz + 50000}, {});
        FAIL() << "accepted a beacon 50 kHz from the centre of 96 kHz";
    } catch (const detect::BandError& e) {
        EXPECT_STREQ(e.what(), "the beacon lies 50000 Hz from the centre; at 96000 Hz the IQ "
                               "holds only up to ±46500 Hz of it with the band around it");
    }
}

} // namespace
