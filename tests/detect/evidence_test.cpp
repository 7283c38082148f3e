// SPDX-License-Identifier: MIT
// Each echo's evidence: its sound and its spectrogram, cut at the exact times, from a recording
// (radiometeor-detect --evidence) and from the kept sound.
#include "detect/columns.h"
#include "detect/command/run_detect.h"
#include "detect/errors.h"
#include "detect/evidence.h"
#include "detect/kept_sound_file.h"
#include "detect/recording.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"
#include "support/config_home.h"
#include "support/echo_signal.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <sstream>

using testsupport::at;

namespace {

std::int64_t msOf(const platform::LocalTime& ut) {
    return platform::utInstant(ut) * 1000 + ut.millisecond;
}

// Samples that tell their index, exactly in 16 bits: sample i is (i mod 32768) / 32768.
std::vector<float> countingSamples(int rate, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i % 32768) / 32768.0F;
    }
    return samples;
}

struct Png {
    png_uint_32 width = 0, height = 0;
    int colour = -1;
    std::vector<std::uint8_t> pixels;
};

Png readPng(const std::filesystem::path& path) {
    Png read;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
    image.format = PNG_FORMAT_GRAY;
    read.width = image.width;
    read.height = image.height;
    read.pixels.resize(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr), 0);
    return read;
}

TEST(Evidence, NamedByTheStartInUtWithoutColons) {
    EXPECT_EQ(platform::evidenceName(msOf(at(2026, 12, 21, 18, 7, 41, 5))),
              "2026-12-21T18-07-41.005Z");
    EXPECT_EQ(platform::evidenceName(-1), "1969-12-31T23-59-59.999Z");
}

// The command writes a WAV and a PNG per echo, each WAV the recording's samples from a second
// before the echo's start as its row gives it to two after, silence past the recording's end.
TEST(Evidence, TheCommandCutsEachEchoFromTheRecordingAtItsTimes) {
    const testsupport::TempCurrentDir dir;
    const testsupport::ConfigHome home(dir.path() / "config");
    testsupport::EchoSignal signal(8000, 0.01, 3);
    for (const double start : {3.0, 6.8}) {
        signal.add(testsupport::ToneEcho{start, 1000, 30, 0.2});
    }
    std::vector<float> samples(8000 * 15 / 2);
    signal.render(samples);
    detect::writeWav((dir / "night.wav").string(), samples, 8000);
    std::ostringstream out, err;
    ASSERT_EQ(detect::command::runDetect(
                  {"night.wav", "--start", "2026-10-10T21:00:00Z", "--evidence", "evidence"}, out,
                  err, false),
              0)
        << err.str();
    EXPECT_NE(out.str().find("Evidence:        evidence, 2 echoes (a WAV and a PNG each)\n"),
              std::string::npos)
        << out.str();
    // The names are the rows' starts.
    const std::string rows = testsupport::readBytes(dir / "Detections2026_10_10.csv");
    detect::Recording recording((dir / "night.wav").string());
    std::vector<float> whole(samples.size());
    ASSERT_EQ(recording.read(whole), whole.size());
    std::size_t found = 0;
    for (std::size_t row = rows.find('\n') + 1; row < rows.size(); row = rows.find('\n', row) + 1) {
        const std::string start = rows.substr(row, 24); // 2026-10-10T21:00:04.001Z
        std::string name = start;
        name[13] = '-';
        name[16] = '-';
        const auto wav = dir / "evidence" / (name + ".wav");
        ASSERT_TRUE(std::filesystem::exists(wav)) << wav << " for " << rows;
        detect::Recording clip(wav.string());
        EXPECT_EQ(clip.sampleRate(), 8000);
        ASSERT_EQ(clip.frames(), 3 * 8000);
        std::vector<float> cut(3 * 8000);
        ASSERT_EQ(clip.read(cut), cut.size());
        const auto ms = platform::readUtcText(start);
        ASSERT_TRUE(ms);
        const std::int64_t first = (platform::utInstant(*ms) * 1000 + ms->millisecond -
                                    msOf(at(2026, 10, 10, 21, 0, 0)) - 1000) *
                                   8;
        for (std::int64_t i = 0; i < 3 * 8000; ++i) {
            const std::int64_t k = first + i;
            const float want = k < static_cast<std::int64_t>(whole.size())
                                   ? whole[static_cast<std::size_t>(k)]
                                   : 0;
            ASSERT_EQ(cut[static_cast<std::size_t>(i)], want) << name << " at sample " << i;
        }
        const Png png = readPng(dir / "evidence" / (name + ".png"));
        // 43 ms windows every 10.7 ms over 3 s; 250 to 1750 Hz of the default band's view.
        EXPECT_NEAR(png.width, 278, 3) << name;
        EXPECT_EQ(png.height % 2, 0U) << name;
        ++found;
    }
    EXPECT_EQ(found, 2U) << rows;
}

// The picture shows the tone where and when it is: its rows bright in the columns after the
// echo's start, the noise dark, and the start marked at the top.
TEST(Evidence, TheSpectrogramShowsTheToneAtItsTimeAndPlace) {
    testsupport::EchoSignal signal(11025, 0.01, 9);
    signal.add(testsupport::ToneEcho{1.0, 1000, 30, 0.3});
    std::vector<float> samples(11025 * 3);
    signal.render(samples);
    const detect::GreyPicture picture =
        detect::spectrogramPicture(samples, 11025, {500, 1500}, 1.0);
    const detect::SpectrumLayout layout = detect::SpectrumLayout::forRate(11025);
    const int bins = static_cast<int>(layout.binOf(1500) - layout.binOf(500)) + 1;
    ASSERT_EQ(picture.height, 2 * bins);
    const auto pixel = [&](double seconds, double hz) {
        const int column = static_cast<int>(
            std::lround((seconds - layout.windowSeconds / 2) / layout.hopSeconds()));
        const int bin = static_cast<int>(layout.binOf(hz) - layout.binOf(500));
        return picture.pixels[static_cast<std::size_t>(picture.height - 1 - 2 * bin) *
                                  static_cast<std::size_t>(picture.width) +
                              static_cast<std::size_t>(column)];
    };
    EXPECT_GT(pixel(1.1, 1000), 200) << "the tone";
    EXPECT_LT(pixel(0.5, 1000), 100) << "before the echo";
    EXPECT_LT(pixel(1.1, 700), 100) << "beside the tone";
    const int markColumn =
        static_cast<int>(std::lround((1.0 - layout.windowSeconds / 2) / layout.hopSeconds()));
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(markColumn)], 255) << "the start's mark";
}

// On demand from the kept sound: the clip of an echo across two hour files.
TEST(Evidence, TheClipOfAnEchoComesFromTheKeptSoundAcrossItsHourFiles) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    const std::int64_t hour = msOf(at(2027, 1, 4, 4, 0, 0));
    const std::vector<float> counting = countingSamples(8000, 4);
    for (const auto& [name, from] : {std::pair{"Sound2027_1_4_03.flac", hour - 2000},
                                     std::pair{"Sound2027_1_4_04.flac", hour}}) {
        detect::KeptSoundWriter file((dir / name).string(), 8000, from);
        file.write(std::span(counting).subspan(from == hour ? 16000 : 0, 16000));
        file.close();
    }
    const detect::KeptStretch clip = detect::evidenceClip(dir.path().string(), zone, hour - 500);
    EXPECT_EQ(clip.fromMs, hour - 1500);
    ASSERT_EQ(clip.samples.size(), 3U * 8000);
    EXPECT_EQ(clip.keptFrames, 3 * 8000);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        ASSERT_EQ(clip.samples[i], counting[4000 + i]) << "sample " << i;
    }
}

TEST(Evidence, AFolderThatCannotBeWrittenIsSaid) {
    const testsupport::TempDir dir;
    try {
        detect::writeWav((dir / "none" / "x.wav").string(), std::vector<float>(10), 8000);
        FAIL() << "written into a folder that is not there";
    } catch (const detect::KeptSoundError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, 32),
                  "cannot write the evidence \"" + (dir / "none").string().substr(0, 5));
    }
    EXPECT_THROW(detect::writePng((dir / "none" / "x.png").string(), {1, 1, {0}}),
                 detect::KeptSoundError);
}

} // namespace
