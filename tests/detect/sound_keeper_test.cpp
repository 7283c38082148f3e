// SPDX-License-Identifier: MIT
#include "detect/kept_sound.h"
#include "detect/kept_sound_file.h"
#include "detect/sound_keeper.h"
#include "platform/ut_time.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/fault_causes.h"
#include "support/temp_dir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

using testsupport::at;

namespace {

std::int64_t msOf(const platform::LocalTime& ut) {
    return platform::utInstant(ut) * 1000 + ut.millisecond;
}

// A slow sine that tells the time of each sample: its value at a time in ms.
double tone(double ms) {
    return 0.5 * std::sin(2 * std::numbers::pi * 50 * ms / 1000);
}

// Blocks of 0.1 s of the tone at 48 kHz from fromMs for that many seconds, as the capture hands
// them over.
void feed(detect::SoundKeeper& keeper, std::int64_t fromMs, double seconds) {
    std::vector<float> block(4800);
    for (int b = 0; b < std::lround(seconds * 10); ++b) {
        const double first = static_cast<double>(fromMs) + b * 100.0;
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<float>(tone(first + static_cast<double>(i) / 48));
        }
        keeper.samples(block, first);
    }
}

std::string name(const detect::KeepingNews::Begun& begun) {
    return std::filesystem::path(begun.path).filename().string();
}

// The worst difference of the kept sound from the tone over the stretch, where it was kept.
double worstError(const detect::KeptStretch& kept, std::int64_t fromMs, std::int64_t toMs) {
    double worst = 0;
    const double rate = kept.sampleRate;
    for (std::size_t i = 0; i < kept.samples.size(); ++i) {
        const double ms = static_cast<double>(kept.fromMs) + static_cast<double>(i) * 1000 / rate;
        if (ms >= static_cast<double>(fromMs) + 5 && ms < static_cast<double>(toMs) - 5) {
            worst = std::max(worst, std::abs(kept.samples[i] - tone(ms)));
        }
    }
    return worst;
}

// The local hour changes at 20:00 UT in Berlin in winter: the next file begins at that very
// sample, each file says when it began, and the journal is told of each.
TEST(SoundKeeper, FilesOfTheLocalHourBegunAtTheSampleTheHourChanges) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("Europe/Berlin");
    detect::SoundKeeper keeper(dir.path().string(), zone, 48000, 8000, 14);
    EXPECT_EQ(keeper.keptRate(), 8000);
    const std::int64_t t0 = msOf(at(2027, 1, 4, 19, 59, 58, 500));
    feed(keeper, t0, 1); // not kept: not listening
    EXPECT_TRUE(keeper.take().begun.empty());
    keeper.keep(true);
    feed(keeper, t0, 3);
    keeper.keep(false);
    const detect::KeepingNews news = keeper.take();
    ASSERT_EQ(news.begun.size(), 2U);
    EXPECT_EQ(name(news.begun[0]), "Sound2027_1_4_20.flac");
    EXPECT_EQ(news.begun[0].startMs, t0);
    EXPECT_EQ(name(news.begun[1]), "Sound2027_1_4_21.flac");
    EXPECT_EQ(news.begun[1].startMs, t0 + 1500);
    EXPECT_FALSE(news.stopped);
    detect::KeptSoundReader first(news.begun[0].path);
    EXPECT_EQ(first.startMs(), t0);
    EXPECT_EQ(first.frames(), 1500 * 8);
    detect::KeptSoundReader second(news.begun[1].path);
    EXPECT_EQ(second.startMs(), t0 + 1500);
    EXPECT_EQ(second.sampleRate(), 8000);
    const detect::KeptStretch kept =
        detect::readKeptSound(dir.path().string(), zone, t0, t0 + 3000);
    EXPECT_LT(worstError(kept, t0, t0 + 2990), 0.002);
}

// Sound that stops inside the hour is kept on after silence; sound after a stop of the keeping
// or from before the file's end (the clock set back) goes into a part of its own.
TEST(SoundKeeper, SilenceForAGapAndPartsAfterAStopOrTheClockSetBack) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    detect::SoundKeeper keeper(dir.path().string(), zone, 48000, 11025, 14);
    const std::int64_t t0 = msOf(at(2027, 1, 4, 3, 10, 0));
    keeper.keep(true);
    feed(keeper, t0, 1);
    feed(keeper, t0 + 3000, 1); // two seconds without sound
    keeper.keep(false);
    keeper.keep(true);
    feed(keeper, t0 + 5000, 1);
    feed(keeper, t0 + 5500, 1); // the clock half a second back
    keeper.keep(false);
    const detect::KeepingNews news = keeper.take();
    ASSERT_EQ(news.begun.size(), 3U);
    EXPECT_EQ(name(news.begun[0]), "Sound2027_1_4_03.flac");
    EXPECT_EQ(name(news.begun[1]), "Sound2027_1_4_03_2.flac");
    EXPECT_EQ(news.begun[1].startMs, t0 + 5000);
    EXPECT_EQ(name(news.begun[2]), "Sound2027_1_4_03_3.flac");
    EXPECT_EQ(news.begun[2].startMs, t0 + 5500);
    detect::KeptSoundReader first(news.begun[0].path);
    EXPECT_NEAR(static_cast<double>(first.endMs()), static_cast<double>(t0 + 4000), 2);
    const detect::KeptStretch kept =
        detect::readKeptSound(dir.path().string(), zone, t0, t0 + 4000);
    EXPECT_LT(worstError(kept, t0, t0 + 990), 0.002);
    EXPECT_LT(worstError(kept, t0 + 3000, t0 + 3990), 0.002) << "after the gap";
    for (std::size_t i = 11025 * 11 / 10; i < 11025 * 29 / 10; ++i) {
        ASSERT_EQ(kept.samples[i], 0.0F) << "sound in the gap at sample " << i;
    }
}

// Each new file removes the recordings whose hour ended more than the days kept before it;
// other files, and names of no kept sound, stay.
TEST(SoundKeeper, RecordingsOlderThanTheDaysKeptAreRemoved) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    for (const char* old :
         {"Sound2026_12_31_23.flac", "Sound2027_1_1_02.flac", "Sound2027_1_1_02_2.flac",
          "Sound2027_1_1_03.flac", "Sound2027_1_1_04.flac", "Sound2027_1_4_01.flac",
          "Sound2027_1_1_2.flac", "Journal2026_12_31.csv", "Sound2026_12_31_23.wav"}) {
        std::ofstream(dir / old) << "x";
    }
    detect::SoundKeeper keeper(dir.path().string(), zone, 48000, 11025, 3);
    keeper.keep(true);
    feed(keeper, msOf(at(2027, 1, 4, 3, 30, 0)), 0.2);
    keeper.keep(false);
    EXPECT_TRUE(keeper.take().notRemoved.empty());
    for (const char* gone :
         {"Sound2026_12_31_23.flac", "Sound2027_1_1_02.flac", "Sound2027_1_1_02_2.flac"}) {
        EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
    }
    // 03:00 to 04:00 on the first ended 71 h 30 min before: within the three days.
    for (const char* kept :
         {"Sound2027_1_1_03.flac", "Sound2027_1_1_04.flac", "Sound2027_1_4_01.flac",
          "Sound2027_1_4_03.flac", "Sound2027_1_1_2.flac", "Journal2026_12_31.csv",
          "Sound2026_12_31_23.wav"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
    }
}

// A recording that cannot be removed (here a folder of its name, not empty) is said, once for
// each new file, and the keeping goes on.
TEST(SoundKeeper, ARecordingThatCannotBeRemovedIsSaidAndTheKeepingGoesOn) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    std::filesystem::create_directories(dir / "Sound2026_12_1_23.flac" / "inside");
    detect::SoundKeeper keeper(dir.path().string(), zone, 48000, 11025, 3);
    keeper.keep(true);
    feed(keeper, msOf(at(2027, 1, 4, 3, 30, 0)), 0.2);
    const detect::KeepingNews news = keeper.take();
    ASSERT_EQ(news.notRemoved.size(), 1U);
    EXPECT_EQ(news.notRemoved[0], "cannot remove the kept sound \"" +
                                      (dir / "Sound2026_12_1_23.flac").string() +
                                      "\": Directory not empty");
    EXPECT_FALSE(news.stopped);
    EXPECT_EQ(news.begun.size(), 1U);
}

// A full disk stops the keeping, said once; the stream goes on being taken without it, and the
// file holds what was written before.
TEST(SoundKeeper, AFullDiskStopsTheKeepingOnce) {
    const testsupport::TempDir dir;
    if (!testsupport::canMakeHere(testsupport::FaultCause::FullDisk)) {
        return;
    }
    const testsupport::TinyTmpfs disk(dir / "disk");
    const platform::LocalZone zone("UTC");
    detect::SoundKeeper keeper(disk.path().string(), zone, 48000, 48000, 14);
    keeper.keep(true);
    // Noise, which FLAC cannot make small: four pages fill in a fraction of a second.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.9F, 0.9F);
    std::vector<float> block(4800);
    const std::int64_t t0 = msOf(at(2027, 1, 4, 3, 10, 0));
    for (int b = 0; b < 20; ++b) {
        for (float& s : block) {
            s = noise(random);
        }
        keeper.samples(block, static_cast<double>(t0 + b * 100));
    }
    const detect::KeepingNews news = keeper.take();
    ASSERT_EQ(news.begun.size(), 1U);
    ASSERT_TRUE(news.stopped);
    EXPECT_EQ(*news.stopped, "cannot write the kept sound \"" +
                                 (disk.path() / "Sound2027_1_4_03.flac").string() +
                                 "\": No space left on device");
    keeper.samples(block, static_cast<double>(t0 + 2000));
    const detect::KeepingNews later = keeper.take();
    EXPECT_FALSE(later.stopped);
    EXPECT_TRUE(later.begun.empty());
}

} // namespace
