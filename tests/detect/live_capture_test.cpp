// SPDX-License-Identifier: MIT
#include "detect/alsa_capture.h"
#include "detect/alsa_library.h"
#include "detect/errors.h"
#include "detect/kept_sound.h"
#include "detect/live_source.h"
#include "detect/stream_clock.h"
#include "platform/ut_time.h"
#include "support/config_home.h"
#include "support/echo_signal.h"
#include "support/fake_clock.h"
#include "support/scripted_source.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using detect::LiveBatch;
using detect::LiveSource;
using testsupport::EchoSignal;
using testsupport::FakeClock;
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
        all.fasterThanRealTime = batch.fasterThanRealTime;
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
// configuration once a process, so the suite sets it up once. The file is read faster than
// real time: the capture holds it to the pace of the fake clock, which its pauses move on.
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
    FakeClock clock(testsupport::at(2024, 3, 5, 23, 59, 50));
    detect::AudioSettings settings;
    settings.device = "radiometeor_test";
    LiveSource source(settings);
    EXPECT_EQ(source.originMs(), platform::utNowMs());
    const LiveBatch got =
        collect(source, [](const LiveBatch& b) { return b.detections.size() >= 3; });
    ASSERT_FALSE(got.failure) << got.failure->what();
    // Said so, and held to the clock: a pause of about a block's length a block, no spinning.
    EXPECT_TRUE(got.fasterThanRealTime);
    source.stop();
    ASSERT_GT(clock.pauses.size(), 80U);
    for (const std::uint32_t pause : clock.pauses) {
        ASSERT_GE(pause, 1U);
        ASSERT_LE(pause, 101U);
    }
    ASSERT_GE(got.detections.size(), 3U);
    // The file's first second came at once and is taken as running ahead of the clock.
    const double ahead = static_cast<double>(detect::StreamClock::aheadMs) / 1000;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.detections[i].startSeconds, 3.0 * static_cast<double>(i + 1) - ahead, 0.05)
            << i;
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
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    detect::AudioSettings settings;
    settings.device = "radiometeor_test";
    LiveSource source(settings, {0, 0, 10, 1000, {}});
    // The consumer does not poll: ten columns are there at once, the rest wait.
    const LiveBatch got = collect(source, [](const LiveBatch& b) { return b.droppedColumns > 0; });
    EXPECT_GT(got.droppedColumns, 0U);
    EXPECT_LE(source.poll().columns.size(), 10U);
}

// The device is opened on the capture's thread: its failure comes with the first batch.
TEST(AlsaDevice, AMissingDeviceSaysSo) {
    detect::AudioSettings settings;
    settings.device = "radiometeor_no_such_device";
    LiveSource source(settings);
    const LiveBatch got = untilStopped(source);
    ASSERT_TRUE(got.failure) << "a device that is not there was opened";
    EXPECT_EQ(got.failure->cause(), detect::DeviceError::Cause::missing);
    EXPECT_STREQ(got.failure->what(),
                 "cannot open the sound device \"radiometeor_no_such_device\": "
                 "No such file or directory");
}

// ALSA's null device gives silence as fast as it is read: held to the clock's pace (a pause of
// a block's length a read), said so, and its silence one gap until the capture stops.
TEST(AlsaDevice, TheNullDeviceIsPacedAndAGap) {
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    detect::AudioSettings settings;
    settings.device = "null";
    LiveSource source(settings);
    const std::int64_t start = platform::utNowMs();
    const auto until = std::chrono::steady_clock::now() + hangGuard;
    while (platform::utNowMs() - start < 20'000 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const LiveBatch got = source.stop();
    const double heard = static_cast<double>(platform::utNowMs() - start) / 1000;
    ASSERT_FALSE(got.failure) << got.failure->what();
    EXPECT_TRUE(got.fasterThanRealTime);
    ASSERT_GE(heard, 20);
    // The clock moved on by the pauses alone: a pause of a block's length a read, never a read
    // without one but those that came as far as a source may run ahead.
    EXPECT_NEAR(static_cast<double>(clock.pauses.size()), heard * 10, 2);
    // The first block is heard (at once, taken as running ahead); all that repeats it is the
    // gap, until the stop.
    ASSERT_EQ(got.gaps.size(), 1U);
    EXPECT_NEAR(got.gaps[0].startSeconds, 0, 0.01);
    EXPECT_NEAR(got.gaps[0].startSeconds + got.gaps[0].seconds, heard, 0.01);
    EXPECT_TRUE(got.detections.empty());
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

// A sound card of the test's making at the tests' rate unless told; with a clock, it waits for
// its samples on it as a card does.
std::unique_ptr<testsupport::ScriptedSource> scriptedCard(EchoSignal signal, double seconds,
                                                          double sampleRate = rate,
                                                          FakeClock* clock = nullptr) {
    return std::make_unique<testsupport::ScriptedSource>(std::move(signal), seconds, sampleRate,
                                                         clock);
}

// What the card of three echoes gave, with something gone wrong at 4.5 s.
struct Trouble {
    const char* name;
    std::function<void(testsupport::ScriptedSource&)> script;
    double gapSeconds;       // from 4.5 s, by the clock
    bool fasterThanRealTime; // the source was held back
    std::uint64_t overruns;
};

// Whatever stops the sound for a while, the stretch is one gap of its true length by the clock
// and the echoes after it lie where the clock says: their samples' count would put them earlier.
TEST(LiveSource, AStretchWithoutSoundIsOneGapOfItsTrueLength) {
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * rate); };
    const std::vector<Trouble> troubles{
        {"the card's buffer ran over for a second",
         [&](auto& card) {
             card.lossAt = at(4.5);
             card.lostFrames = at(1);
         },
         1, false, 1},
        {"the device stalled for 10 s",
         [&](auto& card) {
             card.stallAt = at(4.5);
             card.stallMs = 10'000;
         },
         10, false, 0},
        {"the writer behind the device restarted after 100 of its last blocks given again at "
         "once (held to the clock's pace but for the second a source may run ahead)",
         [&](auto& card) {
             card.restartAt = at(4.5);
             card.repeats = 100;
         },
         10 - static_cast<double>(detect::StreamClock::aheadMs) / 1000, true, 0},
        {"a stall too short to lose sound (within the card's buffer)",
         [&](auto& card) {
             card.stallAt = at(4.5);
             card.stallMs = detect::StreamClock::lateMs - 50;
         },
         0, false, 0},
    };
    for (const Trouble& trouble : troubles) {
        FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
        auto card = scriptedCard(threeEchoes(), 12, rate, &clock);
        trouble.script(*card);
        LiveSource source(std::move(card), {});
        const LiveBatch got = untilStopped(source);
        EXPECT_FALSE(got.failure) << trouble.name;
        EXPECT_EQ(got.overruns, trouble.overruns) << trouble.name;
        EXPECT_EQ(got.fasterThanRealTime, trouble.fasterThanRealTime) << trouble.name;
        const double gap = trouble.gapSeconds;
        if (gap > 0) {
            ASSERT_EQ(got.gaps.size(), 1U) << trouble.name;
            EXPECT_NEAR(got.gaps[0].startSeconds, 4.5, 0.11) << trouble.name;
            EXPECT_NEAR(got.gaps[0].seconds, gap, 0.001) << trouble.name;
        } else {
            EXPECT_TRUE(got.gaps.empty()) << trouble.name;
        }
        ASSERT_EQ(got.detections.size(), 3U) << trouble.name;
        const double shift = gap > 0 ? gap : 0;
        EXPECT_NEAR(got.detections[0].startSeconds, 3, 0.05) << trouble.name;
        EXPECT_NEAR(got.detections[1].startSeconds, 6 + shift, 0.06) << trouble.name;
        EXPECT_NEAR(got.detections[2].startSeconds, 9 + shift, 0.06) << trouble.name;
        // The columns' times are the clock's too: the last one near the clock's reading (a
        // short stall's lateness is followed slowly, as a card's drift).
        ASSERT_FALSE(got.columns.empty());
        const double now = static_cast<double>(platform::utNowMs() - source.originMs()) / 1000;
        EXPECT_NEAR(got.columns.back().seconds, now,
                    static_cast<double>(detect::StreamClock::lateMs) / 1000)
            << trouble.name;
    }
}

// A device that answers late starts the stream late: the wait is the stream's first gap.
TEST(LiveSource, ADeviceThatOpensLateBeginsWithTheWaitAsAGap) {
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    LiveSource source(
        [&clock] {
            clock.advance(30'000);
            return scriptedCard(threeEchoes(), 12, rate, &clock);
        },
        rate, {});
    const LiveBatch got = untilStopped(source);
    ASSERT_FALSE(got.failure) << got.failure->what();
    ASSERT_EQ(got.gaps.size(), 1U);
    EXPECT_NEAR(got.gaps[0].startSeconds, 0, 1e-9);
    EXPECT_NEAR(got.gaps[0].seconds, 30, 0.001);
    ASSERT_EQ(got.detections.size(), 3U);
    EXPECT_NEAR(got.detections[0].startSeconds, 33, 0.05);
    EXPECT_NEAR(got.detections[2].startSeconds, 39, 0.05);
}

// A device that has not answered yet holds up no one who stops the capture (the window that
// closes, the program that ends): its thread is left to end once the device answers.
TEST(LiveSource, AStopDoesNotWaitForADeviceStillOpening) {
    auto answer = std::make_shared<std::promise<void>>();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    std::shared_future<void> answers = answer->get_future().share();
    {
        LiveSource source(
            [answers, answered] {
                answers.wait_for(hangGuard);
                *answered = true;
                return scriptedCard(threeEchoes(), 1);
            },
            rate, {});
        const LiveBatch last = source.stop();
        EXPECT_FALSE(*answered);
        EXPECT_FALSE(last.failure);
        EXPECT_TRUE(last.detections.empty());
    }
    answer->set_value();
    const auto until = std::chrono::steady_clock::now() + hangGuard;
    while (!*answered && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(*answered);
}

// Stopped while the sound is missing: the gap still open ends at the stop and is given.
TEST(LiveSource, StoppingEndsTheOpenGap) {
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    auto card = scriptedCard(threeEchoes(), 12, rate, &clock);
    card->restartAt = static_cast<std::size_t>(2 * rate);
    card->repeats = 1'000'000;
    LiveSource source(std::move(card), {});
    LiveBatch got = collect(
        source, [&](const LiveBatch&) { return platform::utNowMs() - source.originMs() >= 8000; });
    const LiveBatch last = source.stop();
    const double stoppedAt = static_cast<double>(platform::utNowMs() - source.originMs()) / 1000;
    got.gaps.insert(got.gaps.end(), last.gaps.begin(), last.gaps.end());
    ASSERT_EQ(got.gaps.size(), 1U);
    EXPECT_NEAR(got.gaps[0].startSeconds, 2, 0.11);
    EXPECT_NEAR(got.gaps[0].startSeconds + got.gaps[0].seconds, stoppedAt, 0.11);
}

// Where blocks lie on the clock, one table row a sequence of blocks of 0.1 s at 48 kHz.
TEST(StreamClock, PlacesEachBlockByItsArrival) {
    struct Row {
        const char* name;
        std::int64_t arrivalMs; // of the third block; the first two come on time
        std::uint64_t lostFrames;
        std::uint64_t missingFrames;
        std::uint32_t waitMs;
    };
    constexpr std::int64_t onTime = 300;
    const std::vector<Row> rows{
        {"on time", onTime, 0, 0, 0},
        {"late within the card's buffer", onTime + 200, 0, 0, 0},
        {"late beyond it: the lateness is missing", onTime + 400, 0, 19'200, 0},
        {"a little early: jitter", onTime - 40, 0, 0, 0},
        {"early, as far as a source may run ahead: followed", onTime - 200, 0, 0, 0},
        {"early beyond that: held back for the rest", onTime - 1150, 0, 0, 150},
        {"lost frames reported, the clock saying as much", onTime + 100, 4800, 4800, 0},
        {"lost frames reported, the clock saying more", onTime + 1000, 4800, 48'000, 0},
        {"lost frames reported but not yet their time: the clock followed", onTime, 4800, 4800, 0},
    };
    for (const Row& row : rows) {
        detect::StreamClock timing(rate, 0);
        timing.place(4800, 0, 100);
        timing.place(4800, 0, 200);
        const detect::StreamClock::Placement placed =
            timing.place(4800, row.lostFrames, row.arrivalMs);
        EXPECT_EQ(placed.missingFrames, row.missingFrames) << row.name;
        EXPECT_EQ(placed.waitMs, row.waitMs) << row.name;
        // One odd block says nothing of the source's pace.
        EXPECT_FALSE(placed.fasterThanRealTime) << row.name;
    }
}

// A source that gives each block at once, however long it was held back, is found faster than
// real time within a second or two; one held back now and then, never.
TEST(StreamClock, FindsASourceFasterThanRealTime) {
    detect::StreamClock fast(rate, 0);
    std::int64_t now = 0;
    int found = 0;
    for (int block = 1; block <= 40 && found == 0; ++block) {
        const detect::StreamClock::Placement placed = fast.place(4800, 0, now);
        now += placed.waitMs;
        found = placed.fasterThanRealTime ? block : 0;
    }
    // Followed as far as a source may run ahead, then found within a few blocks.
    const int followed = static_cast<int>(detect::StreamClock::aheadMs / 100);
    EXPECT_GT(found, followed);
    EXPECT_LE(found, followed + 10);
    // A card whose blocks come up to 45 ms early or late: never held back, and its times
    // stay with the clock's.
    detect::StreamClock card(rate, 0);
    for (int block = 1; block <= 1000; ++block) {
        const std::int64_t arrival = block * 100 + (block % 7 - 3) * 15;
        const detect::StreamClock::Placement placed = card.place(4800, 0, arrival);
        ASSERT_EQ(placed.waitMs, 0U) << block;
        ASSERT_FALSE(placed.fasterThanRealTime) << block;
    }
    EXPECT_NEAR(card.shiftSeconds(), 0, 0.01);
    // The clock set back by 200 ms under a card (or a pipe's writer two blocks ahead): followed
    // at once, nothing held back.
    detect::StreamClock setBack(rate, 0);
    for (int block = 1; block <= 1000; ++block) {
        const std::int64_t arrival = block * 100 - (block > 500 ? 200 : 0);
        const detect::StreamClock::Placement placed = setBack.place(4800, 0, arrival);
        ASSERT_EQ(placed.waitMs, 0U) << block;
        ASSERT_FALSE(placed.fasterThanRealTime) << block;
    }
    EXPECT_NEAR(setBack.shiftSeconds(), -0.2, 0.01);
}

// A card's crystal a little off the clock, either way, for a day: followed, never a gap, never
// held back, and the stream's times stay within a few milliseconds of the clock's.
TEST(StreamClock, FollowsACardsDrift) {
    for (const double partsPerMillion : {-100.0, 100.0}) {
        detect::StreamClock timing(rate, 0);
        const double blockMs = 100 * (1 + partsPerMillion * 1e-6);
        for (int block = 1; block <= 864'000; ++block) {
            const auto arrival = static_cast<std::int64_t>(std::llround(block * blockMs));
            const detect::StreamClock::Placement placed = timing.place(4800, 0, arrival);
            ASSERT_EQ(placed.missingFrames, 0U) << partsPerMillion << " ppm, block " << block;
            ASSERT_EQ(placed.waitMs, 0U) << partsPerMillion << " ppm, block " << block;
        }
        // The stream's end against the clock's time of the last arrival.
        EXPECT_NEAR(86'400 * (1 + partsPerMillion * 1e-6) - 86'400 - timing.shiftSeconds(), 0,
                    0.006)
            << partsPerMillion << " ppm";
    }
}

TEST(LiveSource, EchoesBeyondTheQueueBecomeAGap) {
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    LiveSource source(scriptedCard(threeEchoes(), 12, rate, &clock), {}, {0, 0, 3000, 1, {}});
    // Nobody polls until the recording is through.
    const LiveBatch got = untilStopped(source);
    ASSERT_EQ(got.detections.size(), 1U);
    EXPECT_NEAR(got.detections[0].startSeconds, 3, 0.05);
    ASSERT_EQ(got.gaps.size(), 1U);
    EXPECT_NEAR(got.gaps[0].startSeconds, 6, 0.05);
    EXPECT_GT(got.gaps[0].startSeconds + got.gaps[0].seconds, 9);
}

TEST(LiveSource, ADeviceThatFailsStopsWithItsMessage) {
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    auto scripted = scriptedCard(threeEchoes(), 12, rate, &clock);
    scripted->failAt = static_cast<std::size_t>(rate);
    LiveSource source(std::move(scripted), {});
    const LiveBatch got = untilStopped(source);
    ASSERT_TRUE(got.failure);
    EXPECT_STREQ(got.failure->what(), "unplugged");
    EXPECT_EQ(got.failure->cause(), detect::DeviceError::Cause::missing);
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

namespace {

double rms(std::span<const float> samples) {
    double sum = 0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The sound kept beside a capture lies on the clock where the capture placed it: each echo's
// clock time holds its tone in the kept file, and a stall of the device is silence there.
TEST(LiveSource, KeptSoundLiesWhereTheEchoesAre) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    FakeClock clock(testsupport::at(2024, 3, 5, 12, 0));
    auto card = scriptedCard(threeEchoes(), 12, rate, &clock);
    card->stallAt = static_cast<std::size_t>(4.5 * rate);
    card->stallMs = 10'000;
    auto keeper =
        std::make_shared<detect::SoundKeeper>(dir.path().string(), zone, 48000, 11025, 14);
    keeper->keep(true);
    LiveSource source(std::move(card), {}, {.keeper = keeper});
    LiveBatch got = untilStopped(source);
    got.kept = source.stop().kept;
    keeper->keep(false);
    const detect::KeepingNews late = keeper->take();
    ASSERT_EQ(got.detections.size(), 3U);
    const std::int64_t origin = source.originMs();
    const detect::KeptStretch kept =
        detect::readKeptSound(dir.path().string(), zone, origin, origin + 22'000);
    ASSERT_EQ(kept.sampleRate, 11025);
    const auto stretch = [&](double fromSeconds, double seconds) {
        return std::span(kept.samples)
            .subspan(static_cast<std::size_t>(fromSeconds * 11025),
                     static_cast<std::size_t>(seconds * 11025));
    };
    const double noise = rms(stretch(1, 1));
    EXPECT_NEAR(noise, 0.01 * std::sqrt(11025.0 * 0.9 / 48000), 0.002) << "the noise kept";
    // An echo of 25 dB over the noise of 50 Hz doubles the level of the whole band's noise
    // in its first tenth of a second; half a second before, the noise alone.
    for (const detect::Detection& echo : got.detections) {
        EXPECT_GT(rms(stretch(echo.startSeconds, 0.1)), 1.5 * noise)
            << "no echo kept at " << echo.startSeconds << " s";
        EXPECT_LT(rms(stretch(echo.startSeconds - 0.5, 0.1)), 1.2 * noise)
            << "an echo kept before " << echo.startSeconds << " s";
    }
    EXPECT_EQ(rms(stretch(5, 9)), 0) << "the stall kept as sound";
    EXPECT_FALSE(late.stopped);
}

} // namespace
