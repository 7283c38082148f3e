// SPDX-License-Identifier: MIT
#include "detect/errors.h"
#include "detect/kept_sound.h"
#include "detect/kept_sound_file.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::at;

namespace {

std::int64_t msOf(const platform::LocalTime& ut) {
    return platform::utInstant(ut) * 1000 + ut.millisecond;
}

// A sample that tells its own time: a ramp of the milliseconds since `originMs`, modulo a
// second, so that a sample read from the wrong place is found at once. 16 bits keep 1/32768.
float stamp(std::int64_t ms) {
    return static_cast<float>(((ms % 1000) + 1000) % 1000) / 1000.0F - 0.5F;
}

// A file of the kept sound at 8000 Hz from startMs, `seconds` long, its samples stamped.
void keep(const std::filesystem::path& path, std::int64_t startMs, double seconds,
          int rate = 8000) {
    detect::KeptSoundWriter writer(path.string(), rate, startMs);
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Each sample's time in whole milliseconds: exact at 8000 Hz for every eighth.
        samples[i] = stamp(static_cast<std::int64_t>(i) * 1000 / rate);
    }
    writer.write(samples);
    writer.close();
}

TEST(KeptSound, FileNamesOfTheLocalHourAndTheirParts) {
    const struct {
        platform::LocalTime hour;
        int part;
        const char* name;
    } cases[] = {
        {at(2027, 1, 4, 3, 0), 1, "Sound2027_1_4_03.flac"},
        {at(2026, 12, 21, 23, 59), 1, "Sound2026_12_21_23.flac"},
        {at(2026, 12, 21, 0, 30), 2, "Sound2026_12_21_00_2.flac"},
        {at(2026, 12, 21, 10, 0), 12, "Sound2026_12_21_10_12.flac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::soundFileName(c.hour, c.part), c.name);
        const auto read = platform::readSoundFileName(c.name);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->hour.year, c.hour.year);
        EXPECT_EQ(read->hour.month, c.hour.month);
        EXPECT_EQ(read->hour.day, c.hour.day);
        EXPECT_EQ(read->hour.hour, c.hour.hour);
        EXPECT_EQ(read->hour.minute, 0);
        EXPECT_EQ(read->part, c.part);
    }
    for (const char* other :
         {"Sound2027_1_4_3.flac", "Sound2027_01_4_03.flac", "Sound2027_1_4_03_1.flac",
          "Sound2027_1_4_03_02.flac", "Sound2027_1_4_24.flac", "Sound2027_13_4_03.flac",
          "Sound2027_1_4_03.wav", "sound2027_1_4_03.flac", "Sound2027_1_4.flac",
          "Sound2027_1_4_03_2_2.flac", "Sound2027_1_4_03.flac.tmp", "Sound_1_4_03.flac",
          "Journal2027_1_4.csv"}) {
        EXPECT_FALSE(platform::readSoundFileName(other)) << other;
    }
}

TEST(KeptSound, FileTellsItsStartRateAndLength) {
    const testsupport::TempDir dir;
    const std::int64_t start = msOf(at(2027, 1, 4, 3, 0, 0, 250));
    keep(dir / "Sound2027_1_4_06.flac", start, 2.5);
    detect::KeptSoundReader file((dir / "Sound2027_1_4_06.flac").string());
    EXPECT_EQ(file.startMs(), start);
    EXPECT_EQ(file.sampleRate(), 8000);
    EXPECT_EQ(file.frames(), 20000);
    EXPECT_EQ(file.endMs(), start + 2500);
    std::vector<float> got(8);
    ASSERT_EQ(file.read(8000 + 8 * 7, got), 8U); // 1.007 s in
    EXPECT_NEAR(got[0], stamp(7), 1e-4);
    EXPECT_EQ(file.read(20000, got), 0U);
}

TEST(KeptSound, WriterNeverReplacesAFileAndSaysWhereItCannotWrite) {
    const testsupport::TempDir dir;
    keep(dir / "Sound2027_1_4_06.flac", 0, 0.1);
    try {
        detect::KeptSoundWriter again((dir / "Sound2027_1_4_06.flac").string(), 8000, 0);
        FAIL() << "a kept file was replaced";
    } catch (const detect::KeptSoundError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write the kept sound \"" +
                                             (dir / "Sound2027_1_4_06.flac").string() +
                                             "\": File exists");
    }
    EXPECT_EQ(detect::KeptSoundReader((dir / "Sound2027_1_4_06.flac").string()).frames(), 800);
    EXPECT_THROW(detect::KeptSoundWriter((dir / "none" / "Sound.flac").string(), 8000, 0),
                 detect::KeptSoundError);
}

TEST(KeptSound, FileWithoutItsStartIsRefused) {
    const testsupport::TempDir dir;
    const std::filesystem::path wav = dir / "Sound2027_1_4_06.flac";
    std::ofstream(wav, std::ios::binary) << "not a sound at all";
    EXPECT_THROW(detect::KeptSoundReader(wav.string()), detect::RecordingError);
}

// A writer killed in the middle of its hour leaves a file without its length, which is read
// all the same, as far as it came.
TEST(KeptSound, FileOfAKilledWriterIsReadAsFarAsItCame) {
    const testsupport::TempDir dir;
    const std::filesystem::path path = dir / "Sound2027_1_4_06.flac";
    testsupport::ChildProcess writer([&](testsupport::ChildProcess&) {
        detect::KeptSoundWriter file(path.string(), 8000, 1000);
        const std::vector<float> samples(80000, 0.25F);
        file.write(samples);
        ::_exit(0); // no close: the header never gets the count
    });
    ASSERT_EQ(writer.wait(), 0);
    detect::KeptSoundReader file(path.string());
    EXPECT_EQ(file.startMs(), 1000);
    // libFLAC writes whole blocks of 4096; the last one may still be in its buffer.
    EXPECT_GE(file.frames(), 80000 - 4096);
    EXPECT_LE(file.frames(), 80000);
    std::vector<float> got(4);
    ASSERT_EQ(file.read(100, got), 4U);
    EXPECT_NEAR(got[3], 0.25, 1e-4);
}

TEST(KeptSound, StretchAcrossHourFilesAndPartsWithSilenceWhereNothingWasKept) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("Asia/Kolkata"); // UT + 5:30: local hours begin at :30 UT
    // 05:29:58 to 05:30:00 UT is 10:59:58 to 11:00 local; from 11:00 the next hour's file; a
    // second part of that hour after a stop of a second.
    const std::int64_t t0 = msOf(at(2027, 1, 4, 5, 29, 58));
    keep(dir / "Sound2027_1_4_10.flac", t0, 2);
    keep(dir / "Sound2027_1_4_11.flac", t0 + 2000, 1);
    keep(dir / "Sound2027_1_4_11_2.flac", t0 + 4000, 1);
    const std::vector<std::string> paths =
        detect::keptSoundPaths(dir.path().string(), zone, t0 - 500, t0 + 4500);
    ASSERT_EQ(paths.size(), 3U);
    EXPECT_EQ(paths[0], (dir / "Sound2027_1_4_10.flac").string());
    EXPECT_EQ(paths[2], (dir / "Sound2027_1_4_11_2.flac").string());

    const detect::KeptStretch stretch =
        detect::readKeptSound(dir.path().string(), zone, t0 - 500, t0 + 4500);
    ASSERT_EQ(stretch.sampleRate, 8000);
    EXPECT_EQ(stretch.fromMs, t0 - 500);
    ASSERT_EQ(stretch.samples.size(), 5U * 8000);
    EXPECT_EQ(stretch.keptFrames, 4 * 8000 - 4000);
    const auto sampleAt = [&](std::int64_t ms) {
        return stretch.samples[static_cast<std::size_t>((ms - stretch.fromMs) * 8)];
    };
    const struct {
        std::int64_t ms;
        float value;
    } cases[] = {
        {t0 - 500, 0},                                  // before any file
        {t0, stamp(0)},                                 // the first file's first sample
        {t0 + 1999, stamp(999)},                        // its last millisecond
        {t0 + 2000, stamp(0)},                          // the next hour's first
        {t0 + 2737, stamp(737)}, {t0 + 3000, 0},        // the second between the parts
        {t0 + 3999, 0},          {t0 + 4000, stamp(0)}, // the second part
        {t0 + 4499, stamp(499)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(sampleAt(c.ms), c.value, 1e-4) << "at " << c.ms - t0 << " ms";
    }

    const detect::KeptStretch none =
        detect::readKeptSound(dir.path().string(), zone, t0 + 3600'000, t0 + 3603'000);
    EXPECT_EQ(none.sampleRate, 0);
    EXPECT_TRUE(none.samples.empty());
}

TEST(KeptSound, FilesOfTwoRatesInOneStretchAreSaid) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    const std::int64_t t0 = msOf(at(2027, 1, 4, 5, 59, 59));
    keep(dir / "Sound2027_1_4_05.flac", t0, 1, 8000);
    keep(dir / "Sound2027_1_4_06.flac", t0 + 1000, 1, 11025);
    try {
        detect::readKeptSound(dir.path().string(), zone, t0, t0 + 2000);
        FAIL() << "two rates read as one";
    } catch (const detect::KeptSoundError& e) {
        EXPECT_EQ(std::string(e.what()), "the kept sound of " +
                                             (dir / "Sound2027_1_4_06.flac").string() +
                                             " is of 11025 Hz, that before it of 8000 Hz");
    }
}

} // namespace
