// SPDX-License-Identifier: MIT
// The waterfall's picture: how long it spans, and how an echo of 10 dB and a click look beside
// the noise, by day and by night, on sound made by the tests and analysed as the live source
// analyses it.

#include "detect/live_source.h"
#include "support/echo_signal.h"
#include "support/fake_clock.h"
#include "support/scripted_source.h"
#include "ui/view_colours.h"
#include "ui/waterfall.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double rate = 48000;

// The level over the noise a pixel shows: the nearest of the ramp's colours, a tenth of a dB
// apart.
double levelOf(QRgb pixel, bool night) {
    double best = -3;
    int bestDistance = 1 << 30;
    for (double db = -3; db <= 20; db += 0.1) {
        const QRgb colour = ui::Waterfall::rampColour(static_cast<float>(db), night);
        const int distance = std::abs(qRed(colour) - qRed(pixel)) +
                             std::abs(qGreen(colour) - qGreen(pixel)) +
                             std::abs(qBlue(colour) - qBlue(pixel));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = db;
        }
    }
    return best;
}

// The levels a picture shows between two times, over a band of frequencies.
std::vector<double> levelsIn(const ui::Waterfall& waterfall, const QImage& picture, double from,
                             double to, double lowHz, double highHz, bool night) {
    std::vector<double> levels;
    const int left = static_cast<int>(std::ceil(waterfall.xOf(from)));
    const int right = static_cast<int>(std::floor(waterfall.xOf(to)));
    const int top = static_cast<int>(std::ceil(waterfall.yOf(highHz)));
    const int bottom = static_cast<int>(std::floor(waterfall.yOf(lowHz)));
    for (int x = left; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            levels.push_back(levelOf(picture.pixel(x, y), night));
        }
    }
    return levels;
}

double highest(const std::vector<double>& levels) {
    return levels.empty() ? -99 : *std::ranges::max_element(levels);
}

// The level that all but one in a thousand of them stay below.
double nearlyHighest(std::vector<double> levels) {
    std::ranges::sort(levels);
    return levels.empty() ? -99 : levels[levels.size() * 999 / 1000];
}

class WaterfallPicture : public testing::Test {
protected:
    ~WaterfallPicture() override { ui::applyView(false); }

    // The sound analysed by the live source, its columns all drawn.
    // The sound comes as a card gives it, each block when its samples have taken their time on
    // the clock the live source places them by.
    void show(testsupport::EchoSignal signal, double seconds) {
        testsupport::FakeClock clock(testsupport::at(2027, 1, 4, 21, 0));
        detect::LiveOptions options;
        options.maxColumns = 1 << 20;
        detect::LiveSource source(
            std::make_unique<testsupport::ScriptedSource>(std::move(signal), seconds, rate, &clock),
            detect::DetectorSettings{}, options);
        ASSERT_TRUE(source.waitUntilStopped(std::chrono::seconds(60)));
        const detect::LiveBatch batch = source.poll();
        ASSERT_FALSE(batch.columns.empty());
        waterfall.start(detect::Band{}, source.layout().hopSeconds(), 0, 0);
        waterfall.add(batch.columns);
    }

    ui::Waterfall waterfall{nullptr};
};

// Echoes of 10 dB (the tone's power over the noise in 50 Hz) at a few tones and decays, clicks
// between them: each echo near the ramp's cyan (5 dB and more), over all but one in a thousand of
// the noise's pixels, each click no brighter than those.
TEST_F(WaterfallPicture, ATenDbEchoStandsClearlyOverTheNoiseAndAClickIsNoBrighterThanIt) {
    waterfall.resize(800, 300);
    testsupport::EchoSignal signal(rate, 0.01, 3);
    const std::vector<double> echoes{4, 12, 20, 28};
    const std::vector<double> clicks{8, 16, 24, 32};
    const std::vector<double> decays{0.1, 0.2, 0.3, 0.5};
    for (std::size_t i = 0; i < echoes.size(); ++i) {
        signal.add(
            testsupport::ToneEcho{echoes[i], 800 + 150.0 * static_cast<double>(i), 10, decays[i]});
        signal.add(testsupport::Click{clicks[i], 0.5});
    }
    show(signal, 36);
    for (const bool night : {false, true}) {
        ui::applyView(night);
        const QImage picture = waterfall.picture();
        // The noise: the band away from the echoes and the clicks, once the front end has
        // taken the level of the noise outside the band (its first seconds).
        std::vector<double> noise;
        for (const double at : {2.0, 10.5, 18.5, 26.5, 34.0}) {
            const std::vector<double> part =
                levelsIn(waterfall, picture, at, at + 1, 550, 1450, night);
            noise.insert(noise.end(), part.begin(), part.end());
        }
        const double noiseTop = nearlyHighest(noise);
        for (std::size_t i = 0; i < echoes.size(); ++i) {
            const double hz = 800 + 150.0 * static_cast<double>(i);
            const double echo = highest(levelsIn(waterfall, picture, echoes[i] - 0.2,
                                                 echoes[i] + 0.5, hz - 30, hz + 30, night));
            EXPECT_GE(echo, 5) << (night ? "by night" : "by day") << ", the echo at " << echoes[i]
                               << " s";
            EXPECT_GE(echo, noiseTop + 1) << (night ? "by night" : "by day") << ", the echo at "
                                          << echoes[i] << " s over the noise's " << noiseTop;
            const double click = highest(
                levelsIn(waterfall, picture, clicks[i] - 0.1, clicks[i] + 0.1, 250, 1750, night));
            EXPECT_LE(click, noiseTop) << (night ? "by night" : "by day") << ", the click at "
                                       << clicks[i] << " s beside the noise's " << noiseTop;
        }
    }
}

// About two minutes of columns at 48 kHz fill the picture, whatever its width.
TEST(Waterfall, SpansAboutTwoMinutes) {
    const double hop = detect::SpectrumLayout::forRate(rate).hopSeconds();
    for (const int width : {500, 800, 1400}) {
        ui::Waterfall waterfall(nullptr);
        waterfall.resize(width, 300);
        waterfall.start(detect::Band{}, hop, 0, 0);
        constexpr double end = 200;
        // Steady noise, and a loud tone at 1000 Hz (in the ramp's warm end) for a second 118 s
        // and 127 s before the end.
        detect::Column column{0, 0, 25, std::vector<float>(80, -60.0F)};
        std::vector<detect::Column> columns;
        for (double t = hop; t <= end; t += hop) {
            column.seconds = t;
            const bool tone =
                (t >= end - 118 && t < end - 117) || (t >= end - 127 && t < end - 126);
            column.levelDb[40] = tone ? -40.0F : -60.0F;
            columns.push_back(column);
        }
        waterfall.add(columns);
        const QImage picture = waterfall.picture();
        const auto toneShown = [&](double from) {
            const int y = static_cast<int>(waterfall.yOf(1000));
            for (int x = 0; x < picture.width(); ++x) {
                if (waterfall.xOf(from) - 2 <= x && x <= waterfall.xOf(from + 1) + 2 &&
                    qRed(picture.pixel(x, y)) > 200 && qBlue(picture.pixel(x, y)) < 60) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(toneShown(end - 118)) << width << " px: 118 s back is not in the picture";
        EXPECT_FALSE(toneShown(end - 127)) << width << " px: 127 s back is still in the picture";
    }
}

} // namespace
