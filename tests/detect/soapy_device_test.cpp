// SPDX-License-Identifier: MIT
#include "detect/errors.h"
#include "detect/live_source.h"
#include "detect/soapy_device.h"
#include "detect/stream_clock.h"
#include "support/environment.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// SoapySDR finds the tests' module (soapy_test_module.cpp) and none of the system's: its root
// is an empty folder. The modules load at the process's first device, so every test sets both.
class SoapyModules {
public:
    SoapyModules() : root_("SOAPY_SDR_ROOT", root.path().c_str()) {}

private:
    testsupport::TempDir root;
    testsupport::ScopedVariable root_;
    testsupport::ScopedVariable path_{"SOAPY_SDR_PLUGIN_PATH", SOAPY_TEST_MODULES};
};

detect::SdrSettings radio(const std::string& arguments) {
    detect::SdrSettings settings;
    settings.device = "driver=radiometeortest," + arguments;
    return settings;
}

std::complex<float> testSample(std::uint64_t k) {
    const float value = static_cast<float>(k % 1000) / 1000;
    return {value, -value};
}

void expectSamples(const std::vector<std::complex<float>>& got, std::size_t count,
                   std::uint64_t from) {
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(got[i], testSample(from + i)) << "sample " << i << " of a read from " << from;
    }
}

TEST(SoapyDevice, TunesAsAskedAndGivesTheDevicesSamples) {
    const SoapyModules modules;
    const testsupport::TempDir dir;
    detect::SdrSettings settings = radio("log=" + (dir / "settings").string());
    settings.gainDb = 38.6;
    settings.ppm = 3;
    detect::SoapyDevice device(settings);
    EXPECT_EQ(device.sampleRate(), 2048000);
    EXPECT_EQ(device.centreHz(), 143030000);
    std::vector<std::complex<float>> got(5000);
    const detect::IqSource::Read read = device.read(got);
    EXPECT_EQ(read.frames, 5000U);
    EXPECT_EQ(read.lostFrames, 0U);
    expectSamples(got, 5000, 0);
    EXPECT_EQ(testsupport::readBytes(dir / "settings"),
              "rate 2048000.0\nfrequency 143030000.0\ncorrection 3.0\nautomatic 0.0\ngain 38.6\n"
              "stream 0.0\n");
}

TEST(SoapyDevice, AutomaticGainSetsNoGain) {
    const SoapyModules modules;
    const testsupport::TempDir dir;
    const detect::SoapyDevice device(radio("log=" + (dir / "settings").string()));
    EXPECT_EQ(testsupport::readBytes(dir / "settings"),
              "rate 2048000.0\nfrequency 143030000.0\nautomatic 1.0\nstream 0.0\n");
}

// What stops the opening, with the numbers the device gives.
struct OpeningFault {
    const char* what;
    const char* arguments;
    double rate;
    double centreHz;
    detect::DeviceError::Cause cause;
    const char* error;
};

class SoapyOpeningFault : public testing::TestWithParam<OpeningFault> {};

TEST_P(SoapyOpeningFault, SaysWhyWithTheNumbers) {
    const OpeningFault& c = GetParam();
    const SoapyModules modules;
    detect::SdrSettings settings = radio(c.arguments);
    settings.rate = c.rate;
    settings.centreHz = c.centreHz;
    try {
        const detect::SoapyDevice device(settings);
        ADD_FAILURE() << c.what << ": opened";
    } catch (const detect::DeviceError& e) {
        EXPECT_STREQ(e.what(), c.error) << c.what;
        EXPECT_EQ(e.cause(), c.cause) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoapyOpeningFault,
    testing::Values(
        OpeningFault{"no such device", "no_device=1", 2048000, 143030000,
                     detect::DeviceError::Cause::missing,
                     "cannot open the SDR device \"driver=radiometeortest,no_device=1\": "
                     "no radio plugged in"},
        OpeningFault{"a rate below the device's", "", 500000, 143000000,
                     detect::DeviceError::Cause::other,
                     "the SDR device \"driver=radiometeortest,\" takes a rate of 1000000 Hz to "
                     "3200000 Hz, not 500000 Hz"},
        OpeningFault{"a centre beyond its tuner", "", 2048000, 2400000000,
                     detect::DeviceError::Cause::other,
                     "the SDR device \"driver=radiometeortest,\" tunes 24000000 Hz to "
                     "1766000000 Hz, not center_hz 2400000000 Hz"}));

TEST(SoapyDevice, AnOverflowIsALossOfWhatTheTimeStampsSay) {
    const SoapyModules modules;
    detect::SoapyDevice device(radio("overflow_at=3000,overflow_lost=500"));
    std::vector<std::complex<float>> got(5000);
    detect::IqSource::Read read = device.read(got);
    EXPECT_EQ(read.frames, 3000U) << "the block ends at the loss";
    EXPECT_EQ(read.lostFrames, 0U);
    expectSamples(got, 3000, 0);
    read = device.read(got);
    // The 500 lost, and the 1000 that came after them in the read that found the loss.
    EXPECT_EQ(read.lostFrames, 1500U);
    EXPECT_EQ(read.frames, 5000U);
    expectSamples(got, 5000, 4500);
}

// A device unplugged: its stream fails, or nothing more comes.
struct StreamFault {
    const char* what;
    const char* arguments;
    const char* error;
};

class SoapyStreamFault : public testing::TestWithParam<StreamFault> {};

TEST_P(SoapyStreamFault, FailsTheReadAfterWhatCame) {
    const StreamFault& c = GetParam();
    const SoapyModules modules;
    detect::SoapyDevice device(radio(c.arguments));
    std::vector<std::complex<float>> got(2000);
    EXPECT_EQ(device.read(got).frames, 2000U) << c.what;
    try {
        device.read(got);
        ADD_FAILURE() << c.what << ": the read went on";
    } catch (const detect::DeviceError& e) {
        EXPECT_STREQ(e.what(), c.error) << c.what;
        EXPECT_EQ(e.cause(), detect::DeviceError::Cause::missing) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoapyStreamFault,
    testing::Values(StreamFault{"the stream fails", "fail_at=2000",
                                "the SDR device \"driver=radiometeortest,fail_at=2000\" failed: "
                                "STREAM_ERROR"},
                    StreamFault{"nothing comes", "silent_at=2000",
                                "the SDR device \"driver=radiometeortest,silent_at=2000\" has "
                                "sent nothing for 5 s"}));

// The device in place of the sound card: an overflow is a gap of what the time stamps say was
// lost, counted; the stream's failure stops the capture with its message.
TEST(SoapyDevice, LiveItsLossIsAGapAndItsFailureStopsTheCapture) {
    const SoapyModules modules;
    testsupport::FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    const double rate = detect::SdrSettings::defaultRate;
    const auto at = [rate](double seconds) { return std::to_string(std::llround(seconds * rate)); };
    const detect::SdrSettings settings =
        radio("overflow_at=" + at(2) + ",overflow_lost=" + at(0.5) + ",fail_at=" + at(4));
    detect::LiveSource source(settings, {});
    ASSERT_TRUE(source.waitUntilStopped(std::chrono::seconds(30)));
    const detect::LiveBatch got = source.poll();
    ASSERT_TRUE(got.failure);
    EXPECT_STREQ(got.failure->what(),
                 ("the SDR device \"" + settings.device + "\" failed: STREAM_ERROR").c_str());
    EXPECT_EQ(got.overruns, 1U);
    ASSERT_EQ(got.gaps.size(), 1U);
    // The stream runs ahead of the clock as far as a source may: the gap lies that much early.
    const double ahead = static_cast<double>(detect::StreamClock::aheadMs) / 1000;
    EXPECT_NEAR(got.gaps[0].startSeconds, 2 - ahead, 0.11);
    // The half second lost, and the device's transfer that came with the news.
    EXPECT_NEAR(got.gaps[0].seconds, 0.5, 0.001);
}

} // namespace
