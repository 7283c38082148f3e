// SPDX-License-Identifier: MIT
// radiometeor-detect --calibrate: the detector over the kept sound against the hand's count.
#include "core/review_file.h"
#include "detect/audio_settings.h"
#include "detect/calibration.h"
#include "detect/command/calibrate.h"
#include "detect/command/run_detect.h"
#include "platform/ut_time.h"
#include "support/config_home.h"
#include "support/fake_clock.h"
#include "support/generated_night.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

using testsupport::at;

namespace {

std::int64_t msOf(const platform::LocalTime& ut) {
    return platform::utInstant(ut) * 1000 + ut.millisecond;
}

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = detect::command::runDetect(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

// A detection that counts up to countsToDb (and whose SNR is well above, which the sweep
// does not heed).
detect::TimedDetection at_(std::int64_t ms, double countsToDb, double hz = 1000) {
    detect::Detection detection{0, 0.5, hz, countsToDb + 5};
    detection.countsToDb = countsToDb;
    return {ms, detection};
}

// One detection for one label, the nearest within a second; the rest false.
TEST(Calibration, MatchesOneToOneWithinASecond) {
    const std::vector<std::int64_t> labels{1000, 5000, 5400, 9000};
    const std::vector<detect::TimedDetection> found{at_(1900, 12), at_(5200, 12), at_(10001, 12),
                                                    at_(20000, 8)};
    EXPECT_EQ(detect::matchedDetections(labels, found),
              (std::vector<bool>{true, true, false, false}));
    const detect::Agreement all = detect::agreementAt(6, labels, found, 2);
    EXPECT_EQ(all.found, 2U);
    EXPECT_EQ(all.falseEchoes(), 2U);
    EXPECT_DOUBLE_EQ(all.recall(), 0.5);
    EXPECT_DOUBLE_EQ(all.falsePerHour(), 1);
    EXPECT_DOUBLE_EQ(all.score(), 0.5);
    // At 10 dB the weak false one goes: the agreement is better, and so chosen.
    EXPECT_EQ(detect::agreementAt(10, labels, found, 2).falseEchoes(), 1U);
    EXPECT_EQ(detect::bestThreshold(labels, found, 2).thresholdDb, 8.5);
}

TEST(Calibration, TheBandIsWhereTheFoundEchoesTonesLie) {
    std::vector<std::int64_t> labels;
    std::vector<detect::TimedDetection> found;
    for (int i = 0; i < 40; ++i) {
        labels.push_back(i * 10'000);
        found.push_back(at_(i * 10'000 + 200, 15, 900 + 5 * i));
    }
    found.push_back(at_(999'000, 15, 2900)); // a false one, far off the tones
    const auto band = detect::bandOfTones(labels, found, 8000);
    ASSERT_TRUE(band);
    EXPECT_EQ(*band, (detect::Band{850, 1140}));
    labels.resize(9);
    EXPECT_FALSE(detect::bandOfTones(labels, found, 8000)) << "nine echoes chose a band";
}

class Calibrate : public testing::Test {
protected:
    void SetUp() override {
        plan.startMs = msOf(at(2027, 1, 4, 21, 0, 0));
        plan.hours = 1.0 / 6;
        plan.echoesPerHour = 600;
        night = testsupport::writeNight(dir.path(), plan);
    }

    testsupport::TempCurrentDir dir;
    testsupport::ConfigHome home{dir.path() / "config"};
    testsupport::NightPlan plan;
    testsupport::Night night;
};

TEST_F(Calibrate, PrintsTheBandAndThresholdThatAgreeBestAndSavesOnlyWhenAsked) {
    const Outcome r = run({"--calibrate", "."});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Kept sound:      1 files, 0.2 hours\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Hand echoes:     " + std::to_string(night.hand.size()) +
                         ", 0 of them marked not an echo\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Not saved:       --save writes them into [audio] of observ.inf\n"),
              std::string::npos);
    // Too short a night to trust, and said so.
    EXPECT_NE(r.err.find("are too few to trust the choice"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home.file()));

    const detect::command::Calibration c = detect::command::calibrateFolder(".", {}, {});
    EXPECT_TRUE(c.bandChosen);
    EXPECT_LE(c.band.lowHz, 800);
    EXPECT_GE(c.band.highHz, 1200);
    EXPECT_GT(c.confirmed.recall(), 0.75);
    EXPECT_LT(c.confirmed.falsePerHour(), 20);
    // The threshold that agrees best with the true echoes lies near.
    const detect::Agreement truth = detect::bestThreshold(night.truth, c.lowest, c.hours);
    EXPECT_NEAR(c.confirmed.thresholdDb, truth.thresholdDb, 1.5);

    const Outcome saved = run({"--calibrate", ".", "--save"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const detect::AudioSettings written = detect::readAudioSettings();
    EXPECT_EQ(written.band, c.band);
    EXPECT_EQ(written.thresholdDb, c.confirmed.thresholdDb);
}

// The sweep keeps, of the lowest pass, just the echoes a pass at each threshold gives: found,
// ended and measured alike.
TEST_F(Calibrate, TheSweepKeepsWhatAPassAtEachThresholdGives) {
    const detect::command::Calibration c =
        detect::command::calibrateFolder(".", detect::Band{700, 1300}, {});
    for (const double threshold : {9.5, 10.0, 11.0, 12.0, 14.0, 17.0}) {
        const std::vector<detect::TimedDetection> pass =
            detect::command::detectKept(c.files, c.band, threshold);
        std::vector<detect::TimedDetection> kept;
        std::ranges::copy_if(c.lowest, std::back_inserter(kept),
                             [&](const auto& d) { return d.detection.countsToDb >= threshold; });
        const auto text = [](const std::vector<detect::TimedDetection>& detections) {
            std::string all;
            for (const detect::TimedDetection& d : detections) {
                all += std::to_string(d.startMs) + " " + std::to_string(d.detection.seconds) +
                       " s " + std::to_string(d.detection.peakHz) + " Hz " +
                       std::to_string(d.detection.snrDb) + " dB\n";
            }
            return all;
        };
        EXPECT_EQ(text(kept), text(pass)) << "at " << threshold << " dB";
        EXPECT_GT(pass.size(), 10U) << "at " << threshold << " dB";
        for (const detect::TimedDetection& d : pass) {
            EXPECT_GE(d.detection.countsToDb, threshold);
        }
    }
    EXPECT_EQ(c.swept.found, c.confirmed.found);
    EXPECT_EQ(c.swept.detections, c.confirmed.detections);
}

// A hand's echo marked «не эхо» is no label; a detector's marked «эхо» is one.
TEST_F(Calibrate, TheVerdictsChangeTheLabels) {
    core::writeReviewFile(
        core::reviewFilePath(".", at(2027, 1, 4, 0, 0)),
        {{night.hand[3], core::ReviewSource::hand, core::Verdict::notEcho},
         {night.hand[4], core::ReviewSource::both, core::Verdict::notEcho},
         {night.hand[5], core::ReviewSource::hand, core::Verdict::echo},
         {night.truth[7] + 100, core::ReviewSource::machine, core::Verdict::echo},
         {night.truth[8] + 100, core::ReviewSource::machine, core::Verdict::notEcho}});
    const detect::command::Calibration c =
        detect::command::calibrateFolder(".", detect::Band{700, 1300}, {});
    EXPECT_FALSE(c.bandChosen);
    EXPECT_EQ(c.band, (detect::Band{700, 1300}));
    EXPECT_EQ(c.handEchoes, night.hand.size());
    EXPECT_EQ(c.markedNotEcho, 2U);
    EXPECT_EQ(c.markedEcho, 1U);
    EXPECT_EQ(c.labels.size(), night.hand.size() - 2 + 1);
}

TEST(CalibrateFailures, SayWhatIsMissingOrWrong) {
    const testsupport::TempCurrentDir dir;
    const testsupport::ConfigHome home{dir.path() / "config"};
    std::filesystem::create_directory(dir / "empty");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"--calibrate", "empty"},
         1,
         "radiometeor-detect: no kept sound in \"empty\" (Sound{year}_{month}_{day}_{hour}.flac): "
         "keep the sound while listening first\n"},
        {{"--calibrate", "empty", "--start", "2026-10-10T00:00Z"},
         2,
         "radiometeor-detect: --calibrate reads the kept sound and the logs of a folder, "
         "without --start\n"},
        {{"--calibrate", "empty", "--threshold-db", "9"},
         2,
         "radiometeor-detect: --calibrate reads the kept sound and the logs of a folder, "
         "without --threshold-db\n"},
        {{"--calibrate", "empty", "night.wav"},
         2,
         "radiometeor-detect: --calibrate reads the kept sound of a folder, not the recording "
         "\"night.wav\"\n"},
        {{"night.wav", "--start", "2026-10-10T00:00Z", "--save"},
         2,
         "radiometeor-detect: --save goes with --calibrate\n"},
        {{"--calibrate", ""}, 2, "radiometeor-detect: --calibrate wants a folder\n"},
        {{"--calibrate", "empty", "--save=1"}, 2, "radiometeor-detect: --save takes no value\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments[0] << " " << c.arguments[1];
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.arguments[1];
        EXPECT_EQ(r.out, "");
    }
}

TEST(CalibrateFailures, KeptSoundWithoutHandEchoesIsSaid) {
    const testsupport::TempCurrentDir dir;
    const testsupport::ConfigHome home{dir.path() / "config"};
    testsupport::NightPlan plan;
    plan.startMs = msOf(at(2027, 1, 4, 21, 0, 0));
    plan.hours = 0.01;
    plan.echoesPerHour = 0;
    testsupport::writeNight(dir.path(), plan);
    const Outcome r = run({"--calibrate", "."});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "radiometeor-detect: no echo of the observer's in the journals of the kept "
                     "sound's dates: calibration needs the hand's count beside the sound\n");
}

} // namespace
