// SPDX-License-Identifier: MIT
// Clips played through the real ALSA library, its "file" plugin writing what it is given to a
// file in place of a sound card: the samples as 16-bit, clipped at full scale; a device that is
// not there said with its cause. A process of its own: ALSA reads its configuration once.

#include "detect/alsa_playback.h"
#include "support/config_home.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

class AlsaPlaybackTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new testsupport::HomeFolder("HOME");
        testsupport::writeBytes(*home_ / ".asoundrc", "pcm.radiometeor_play {\n"
                                                      "  type file\n"
                                                      "  slave.pcm null\n"
                                                      "  file \"" +
                                                          played().string() +
                                                          "\"\n"
                                                          "  format \"raw\"\n"
                                                          "}\n");
    }
    static void TearDownTestSuite() { delete home_; }
    static std::filesystem::path played() { return *home_ / "played.raw"; }

    // Until the clip has gone to the device, for at most a minute.
    static void untilPlayed(const detect::AlsaPlayback& playback) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (playback.playing() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(playback.playing()) << "the clip did not end";
    }

    static inline testsupport::HomeFolder* home_ = nullptr;
};

TEST_F(AlsaPlaybackTest, WritesTheSamplesToTheDeviceAsSixteenBits) {
    detect::AlsaPlayback playback("radiometeor_play");
    // A ramp across full scale and beyond it, longer than one of the playback's steps.
    std::vector<float> samples(3000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = -1.5F + 3.0F * static_cast<float>(i) / static_cast<float>(samples.size());
    }
    playback.play(samples, 11025);
    untilPlayed(playback);
    playback.rethrowFailure();
    playback.stop(); // closes the device, which ends the file
    const std::string bytes = testsupport::readBytes(played());
    ASSERT_EQ(bytes.size(), samples.size() * 2);
    std::vector<std::int16_t> pcm(samples.size());
    std::memcpy(pcm.data(), bytes.data(), bytes.size());
    for (const std::size_t i : {std::size_t{0}, std::size_t{999}, std::size_t{1500},
                                std::size_t{1800}, std::size_t{2999}}) {
        const float expected = std::clamp(samples[i], -1.0F, 1.0F) * 32767.0F;
        EXPECT_NEAR(pcm[i], expected, 0.5F) << "sample " << i;
    }
}

TEST_F(AlsaPlaybackTest, ADeviceThatIsNotThereIsSaid) {
    detect::AlsaPlayback playback("radiometeor_nosuch");
    try {
        playback.play(std::vector<float>(100), 11025);
        FAIL() << "played on a device that is not there";
    } catch (const detect::DeviceError& e) {
        EXPECT_EQ(e.cause(), detect::DeviceError::Cause::missing) << e.what();
        EXPECT_STREQ(e.what(), "cannot open the sound device \"radiometeor_nosuch\": No such file "
                               "or directory");
    }
    EXPECT_FALSE(playback.playing());
}

} // namespace
