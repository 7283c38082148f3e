#include "detect/alsa_capture.h"
#include "detect/errors.h"
#include "detect/live_source.h"
#include "support/config_home.h"
#include "support/echo_signal.h"
#include "support/scripted_source.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using detect::LiveBatch;
using detect::LiveSource;
using testsupport::EchoSignal;
using testsupport::ToneEcho;

namespace {

constexpr double rate = 48000;

// Three strong echoes, 3 s apart, in 12 s of noise.
EchoSignal threeEchoes() {
    EchoSignal signal(rate, 0.01, 5);
    for (const double start : {3.0, 6.0, 9.0}) {
        signal.add(ToneEcho{start, 1000, 25, 0.2});
    }
    return signal;
}

// Only a capture that hangs takes this long, on any machine.
constexpr auto hangGuard = std::chrono::seconds(30);

// Polls until `enough` holds of all that came, or the source has failed (a sound card's stream
// has no end).
LiveBatch collect(LiveSource& source, const std::function<bool(const LiveBatch&)>& enough) {
    LiveBatch all;
    const auto until = std::chrono::steady_clock::now() + hangGuard;
    while (std::chrono::steady_clock::now() < until) {
        LiveBatch batch = source.poll();
        std::move(batch.columns.begin(), batch.columns.end(), std::back_inserter(all.columns));
        all.detections.insert(all.detections.end(), batch.detections.begin(),
                              batch.detections.end());
        all.gaps.insert(all.gaps.end(), batch.gaps.begin(), batch.gaps.end());
        all.overruns = batch.overruns;
        all.droppedColumns = batch.droppedColumns;
        all.failure = batch.failure;
        if (enough(all) || all.failure) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
}

// All that a source of a known end gave: the capture has read it through and analysed it.
LiveBatch untilStopped(LiveSource& source) {
    EXPECT_TRUE(source.waitUntilStopped(hangGuard)) << "the capture did not stop";
    return source.poll();
}

// The real ALSA library, reading a raw file through its "file" plugin in place of a sound card:
// a private configuration in a HOME of the tests' own names the device. ALSA reads its
// configuration once a process, so the suite sets it up once.
class AlsaFileDevice : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::HomeFolder("HOME");
        EchoSignal signal = threeEchoes();
        const std::vector<std::int16_t> pcm = signal.pcm16(12);
        const std::filesystem::path input = *dir_ / "input.raw";
        testsupport::writeBytes(input, std::string(reinterpret_cast<const char*>(pcm.data()),
                                                   pcm.size() * sizeof(std::int16_t)));
        testsupport::writeBytes(*dir_ / ".asoundrc", "pcm.radiometeor_test {\n"
                                                     "  type file\n"
                                                     "  slave.pcm null\n"
                                                     "  file \"/dev/null\"\n"
                                                     "  infile \"" +
                                                         input.string() +
                                                         "\"\n"
                                                         "  format \"raw\"\n"
                                                         "}\n");
    }
    static void TearDownTestSuite() { delete dir_; }

    static inline testsupport::HomeFolder* dir_ = nullptr;
};

TEST_F(AlsaFileDevice, HandsOverColumnsAndTheEchoesAtTheirTimes) {
    detect::AudioSettings settings;
    settings.device = "radiometeor_test";
    LiveSource source(settings);
    const LiveBatch got =
        collect(source, [](const LiveBatch& b) { return b.detections.size() >= 3; });
    ASSERT_FALSE(got.failure) << *got.failure;
    ASSERT_GE(got.detections.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.detections[i].startSeconds, 3.0 * static_cast<double>(i + 1), 0.05) << i;
        EXPECT_NEAR(got.detections[i].peakHz, 1000, 10) << i;
    }
    ASSERT_FALSE(got.columns.empty());
    // The band 500:1500 and half its width either side; times one hop apart.
    const detect::Column& first = got.columns.front();
    EXPECT_EQ(first.firstHz, 0);
    EXPECT_NEAR(first.binHz, rate / 2048, 1e-9);
    EXPECT_EQ(first.levelDb.size(), source.layout().binOf(2000) + 1);
    EXPECT_NEAR(got.columns[1].seconds - first.seconds, source.layout().hopSeconds(), 1e-9);
}

TEST_F(AlsaFileDevice, CountsTheColumnsAConsumerWasTooSlowFor) {
    detect::AudioSettings settings;
    settings.device = "radiometeor_test";
    LiveSource source(settings, {0, 0, 10, 1000});
    // The file is read faster than real time: ten columns are there at once, the rest wait.
    const LiveBatch got = collect(source, [](const LiveBatch& b) { return b.droppedColumns > 0; });
    EXPECT_GT(got.droppedColumns, 0U);
    EXPECT_LE(source.poll().columns.size(), 10U);
}

TEST(AlsaDevice, AMissingDeviceSaysSo) {
    detect::AudioSettings settings;
    settings.device = "radiometeor_no_such_device";
    try {
        LiveSource source(settings);
        FAIL() << "a device that is not there was opened";
    } catch (const detect::DeviceError& e) {
        EXPECT_EQ(e.cause(), detect::DeviceError::Cause::missing);
        EXPECT_STREQ(e.what(), "cannot open the sound device \"radiometeor_no_such_device\": No "
                               "such file or directory");
    }
}

TEST(AlsaDevice, ErrorsTellTheirCause) {
    using Cause = detect::DeviceError::Cause;
    const std::vector<std::pair<int, Cause>> cases{
        {-ENOENT, Cause::missing}, {-ENODEV, Cause::missing}, {-ENXIO, Cause::missing},
        {-EBUSY, Cause::busy},     {-EAGAIN, Cause::busy},    {-EIO, Cause::other}};
    for (const auto& [error, cause] : cases) {
        EXPECT_EQ(detect::deviceError(error, "hw:0", "open").cause(), cause) << error;
    }
    EXPECT_STREQ(detect::deviceError(-EBUSY, "hw:0", "open").what(),
                 "cannot open the sound device \"hw:0\": Device or resource busy");
}

// A sound card of the test's making at the tests' rate unless told.
std::unique_ptr<testsupport::ScriptedSource> scriptedCard(EchoSignal signal, double seconds,
                                                          double sampleRate = rate) {
    return std::make_unique<testsupport::ScriptedSource>(std::move(signal), seconds, sampleRate);
}

TEST(LiveSource, AnOverrunIsAGapAndTimesRunOnAcrossIt) {
    auto scripted = scriptedCard(threeEchoes(), 12);
    scripted->lossAt = static_cast<std::size_t>(4.5 * rate);
    scripted->lostFrames = static_cast<std::uint64_t>(rate); // a second lost after 4.5 s
    LiveSource source(std::move(scripted), {});
    const LiveBatch got = untilStopped(source);
    EXPECT_FALSE(got.failure);
    EXPECT_EQ(got.overruns, 1U);
    ASSERT_EQ(got.gaps.size(), 1U);
    EXPECT_NEAR(got.gaps[0].startSeconds, 4.5, 0.11);
    EXPECT_DOUBLE_EQ(got.gaps[0].seconds, 1.0);
    // The audio after the gap is a second later than its samples' count says.
    ASSERT_EQ(got.detections.size(), 3U);
    EXPECT_NEAR(got.detections[0].startSeconds, 3, 0.05);
    EXPECT_NEAR(got.detections[1].startSeconds, 7, 0.05);
    EXPECT_NEAR(got.detections[2].startSeconds, 10, 0.05);
}

TEST(LiveSource, EchoesBeyondTheQueueBecomeAGap) {
    LiveSource source(scriptedCard(threeEchoes(), 12), {}, {0, 0, 3000, 1});
    // Nobody polls until the recording is through.
    const LiveBatch got = untilStopped(source);
    ASSERT_EQ(got.detections.size(), 1U);
    EXPECT_NEAR(got.detections[0].startSeconds, 3, 0.05);
    ASSERT_EQ(got.gaps.size(), 1U);
    EXPECT_NEAR(got.gaps[0].startSeconds, 6, 0.05);
    EXPECT_GT(got.gaps[0].startSeconds + got.gaps[0].seconds, 9);
}

TEST(LiveSource, ADeviceThatFailsStopsWithItsMessage) {
    auto scripted = scriptedCard(threeEchoes(), 12);
    scripted->failAt = static_cast<std::size_t>(rate);
    LiveSource source(std::move(scripted), {});
    const LiveBatch got = untilStopped(source);
    ASSERT_TRUE(got.failure);
    EXPECT_EQ(*got.failure, "unplugged");
}

TEST(LiveSource, RefusesABandAboveHalfTheRate) {
    detect::DetectorSettings settings;
    settings.band = {500, 1500};
    try {
        LiveSource source(scriptedCard(threeEchoes(), 1, 2000), settings);
        FAIL() << "the band was taken";
    } catch (const detect::BandError& e) {
        EXPECT_STREQ(e.what(), "the band 500:1500 Hz needs a sample rate above 3000 Hz; the sound "
                               "device has 2000 Hz");
    }
}

} // namespace
