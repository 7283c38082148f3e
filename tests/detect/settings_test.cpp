// SPDX-License-Identifier: MIT
#include "detect/audio_settings.h"
#include "detect/band.h"
#include "detect/errors.h"
#include "platform/errors.h"
#include "support/config_home.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

struct BandCase {
    const char* text;
    bool valid;
    detect::Band band;
};

class BandText : public testing::TestWithParam<BandCase> {};

TEST_P(BandText, ReadsLowColonHigh) {
    const BandCase& c = GetParam();
    if (c.valid) {
        EXPECT_EQ(detect::parseBand(c.text), c.band) << c.text;
        return;
    }
    try {
        detect::parseBand(c.text);
        ADD_FAILURE() << c.text << " was taken";
    } catch (const detect::BandError& e) {
        EXPECT_EQ(e.what(), "the band wants LOW:HIGH in Hz with LOW below HIGH, such as 500:1500, "
                            "not \"" +
                                std::string(c.text) + "\"");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BandText,
    testing::Values(BandCase{"500:1500", true, {500, 1500}}, BandCase{"0:3000", true, {0, 3000}},
                    BandCase{"620.5:1210", true, {620.5, 1210}}, BandCase{"1500:500", false, {}},
                    BandCase{"500:500", false, {}}, BandCase{"-100:500", false, {}},
                    BandCase{"500", false, {}}, BandCase{"500:", false, {}},
                    BandCase{" 500:1500", false, {}}, BandCase{"500:1500Hz", false, {}},
                    BandCase{"a:b", false, {}}, BandCase{"", false, {}}));

TEST(Band, NeedsASampleRateAboveTwiceItsTop) {
    EXPECT_NO_THROW(detect::checkBand({500, 1500}, 3001, "the recording"));
    try {
        detect::checkBand({500, 1500}, 3000, "the recording");
        ADD_FAILURE() << "a band up to half the rate was taken";
    } catch (const detect::BandError& e) {
        EXPECT_STREQ(e.what(), "the band 500:1500 Hz needs a sample rate above 3000 Hz; the "
                               "recording has 3000 Hz");
    }
}

struct SettingsCase {
    const char* what;
    const char* file;
    detect::AudioSettings expected;
    const char* error; // nullptr: read without one
};

class AudioSection : public testing::TestWithParam<SettingsCase> {};

TEST_P(AudioSection, ReadsTheSettingsOrNamesTheFault) {
    const SettingsCase& c = GetParam();
    const testsupport::ConfigHome home;
    std::filesystem::create_directories(home.folder());
    testsupport::writeBytes(home.file(), c.file);
    try {
        const detect::AudioSettings got = detect::readAudioSettings();
        EXPECT_EQ(c.error, nullptr) << c.what;
        EXPECT_EQ(got.device, c.expected.device) << c.what;
        EXPECT_EQ(got.band, c.expected.band) << c.what;
        EXPECT_EQ(got.thresholdDb, c.expected.thresholdDb) << c.what;
        EXPECT_EQ(got.keepRate, c.expected.keepRate) << c.what;
        EXPECT_EQ(got.keepDays, c.expected.keepDays) << c.what;
    } catch (const detect::SettingError& e) {
        ASSERT_NE(c.error, nullptr) << c.what << ": " << e.what();
        EXPECT_STREQ(e.what(), c.error) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioSection,
    testing::Values(
        SettingsCase{"no section", "[observatory]\nname=x\n", {}, nullptr},
        SettingsCase{"all three",
                     "[audio]\ndevice=hw:1,0\nband=800:1200\nthreshold_db=6.5\n",
                     {"hw:1,0", {800, 1200}, 6.5},
                     nullptr},
        SettingsCase{
            "a decimal comma", "[audio]\nthreshold_db=5,5\n", {"default", {}, 5.5}, nullptr},
        SettingsCase{"empty values keep the defaults",
                     "[audio]\ndevice=\nband=\nthreshold_db=\n",
                     {},
                     nullptr},
        SettingsCase{"a bad band",
                     "[audio]\nband=1500-500\n",
                     {},
                     "[audio] band in observ.inf: the band wants LOW:HIGH in Hz with LOW below "
                     "HIGH, such as 500:1500, not \"1500-500\""},
        SettingsCase{"a bad threshold",
                     "[audio]\nthreshold_db=loud\n",
                     {},
                     "[audio] threshold_db in observ.inf wants a number of dB, such as 4 or 6.5, "
                     "not \"loud\""},
        SettingsCase{"the sound kept",
                     "[audio]\nkeep_rate=8000\nkeep_days=0\n",
                     {"default", {}, detect::AudioSettings{}.thresholdDb, 8000, 0},
                     nullptr},
        SettingsCase{"the highest rate and the most days",
                     "[audio]\nkeep_rate=384000\nkeep_days=36600\n",
                     {"default", {}, detect::AudioSettings{}.thresholdDb, 384000, 36600},
                     nullptr},
        SettingsCase{"empty keeping keys keep the defaults",
                     "[audio]\nkeep_rate=\nkeep_days=\n",
                     {},
                     nullptr},
        SettingsCase{"a rate below the lowest",
                     "[audio]\nkeep_rate=7999\n",
                     {},
                     "[audio] keep_rate in observ.inf wants a rate in Hz from 8000 to 384000, not "
                     "\"7999\""},
        SettingsCase{"a rate with a fraction",
                     "[audio]\nkeep_rate=11025.5\n",
                     {},
                     "[audio] keep_rate in observ.inf wants a rate in Hz from 8000 to 384000, not "
                     "\"11025.5\""},
        SettingsCase{"a rate in kHz",
                     "[audio]\nkeep_rate=11k\n",
                     {},
                     "[audio] keep_rate in observ.inf wants a rate in Hz from 8000 to 384000, not "
                     "\"11k\""},
        SettingsCase{"days below none",
                     "[audio]\nkeep_days=-1\n",
                     {},
                     "[audio] keep_days in observ.inf wants a number of days from 0 to 36600, not "
                     "\"-1\""},
        SettingsCase{"days as an exponent",
                     "[audio]\nkeep_days=1e3\n",
                     {},
                     "[audio] keep_days in observ.inf wants a number of days from 0 to 36600, not "
                     "\"1e3\""},
        SettingsCase{"more days than a century",
                     "[audio]\nkeep_days=99999999999\n",
                     {},
                     "[audio] keep_days in observ.inf wants a number of days from 0 to 36600, not "
                     "\"99999999999\""}));

// The calibration's save: the band and the threshold, the other keys as they were.
TEST(AudioSettingsFile, DetectorSettingsSavedBesideTheOtherKeys) {
    const testsupport::ConfigHome home;
    std::filesystem::create_directories(home.folder());
    testsupport::writeBytes(home.file(), "[audio]\ndevice=hw:1,0\nthreshold_db=4\nkeep_days=3\n");
    detect::saveDetectorSettings({620, 1380}, 6.5);
    const detect::AudioSettings got = detect::readAudioSettings();
    EXPECT_EQ(got.device, "hw:1,0");
    EXPECT_EQ(got.band, (detect::Band{620, 1380}));
    EXPECT_EQ(got.thresholdDb, 6.5);
    EXPECT_EQ(got.keepDays, 3);
}

// Missing, the file gives the defaults; there but not read, it stops the command as it stops the
// others, rather than giving them.
TEST(AudioSettingsFile, MissingGivesTheDefaultsAndUnreadableIsAnError) {
    const testsupport::TempDir dir;
    const testsupport::ConfigHome home(dir.path());
    const detect::AudioSettings defaults = detect::readAudioSettings();
    EXPECT_EQ(defaults.device, "default");
    EXPECT_EQ(defaults.band, detect::Band{});
    std::filesystem::create_directories(home.file());
    try {
        detect::readAudioSettings();
        ADD_FAILURE() << "a folder in place of the settings file was taken";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.what(), "Cannot read file \"" + home.file().string() + "\". Is a directory");
    }
}

// The automatic count's choice, the program's own key of the section: on only when "1", and
// saved beside the detector's keys without touching them.
TEST(AudioSettingsFile, TheAutomaticCountIsOnOnlyWhenOne) {
    const testsupport::ConfigHome home;
    EXPECT_FALSE(detect::storedAutoCount()) << "without a file";
    std::filesystem::create_directories(home.folder());
    for (const char* value : {"0", "", "yes", "2"}) {
        testsupport::writeBytes(home.file(), std::string("[audio]\nauto_count=") + value + "\n");
        EXPECT_FALSE(detect::storedAutoCount()) << "auto_count=" << value;
    }
    testsupport::writeBytes(home.file(), "[audio]\ndevice=hw:1,0\nauto_count=0\n");
    detect::saveAutoCount(true);
    EXPECT_TRUE(detect::storedAutoCount());
    EXPECT_EQ(detect::readAudioSettings().device, "hw:1,0");
    detect::saveAutoCount(false);
    EXPECT_EQ(testsupport::readBytes(home.file()), "[audio]\ndevice=hw:1,0\nauto_count=0\n");
}

} // namespace
