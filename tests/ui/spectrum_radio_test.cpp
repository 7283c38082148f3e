// SPDX-License-Identifier: MIT
// Вид -> "Спектр" and Наблюдения -> "Автоматический счёт" over a radio of the settings' [sdr]: a
// dongle behind the tests' rtl_tcp server, reached by the program's own opener. The beacon's
// band in the waterfall, its echoes with their Doppler shift in the detections file, a radio
// that is not there (one box, a try every 5 s, the time without it a gap).

#include "window_fixture.h"

#include "detect/iq_samples.h"
#include "support/ftp_server.h"
#include "support/iq_signal.h"
#include "support/rtl_tcp_server.h"
#include "ui/error_box.h"
#include "ui/live_audio.h"
#include "ui/spectrum_window.h"
#include "ui/waterfall.h"

#include <QLabel>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using testsupport::ToneEcho;

constexpr double radioRate = 250000;

// Four echoes of the beacon at Doppler shifts of either sign in 16 s of noise, over and over.
std::vector<std::uint8_t> beaconRecording() {
    testsupport::IqSignal signal(radioRate, radioRate / 4, 0.05, 7);
    for (const auto& [start, dopplerHz] :
         {std::pair{3.0, 310.0}, {6.0, -420.0}, {9.0, 150.0}, {12.0, -80.0}}) {
        signal.add(ToneEcho{start, dopplerHz, 25, 0.2});
    }
    return signal.bytes(detect::IqFormat::unsigned8, 16);
}

class SpectrumRadio : public uitest::SettingsBefore, public uitest::WindowTest {
protected:
    SpectrumRadio() : SettingsBefore("[observatory]\nname=x\n") {
        const std::vector<std::uint8_t> bytes = beaconRecording();
        testsupport::writeBytes(recording, std::string(bytes.begin(), bytes.end()));
    }

    // The settings name a radio at that address, a quarter of its rate below the beacon.
    void radioAt(const std::string& device) const {
        testsupport::writeBytes(settingsFile(),
                                "[sdr]\ndevice=" + device + "\nrate=250000\ncenter_hz=142987500\n");
    }
    // A poll of the capture's queue, a tenth of a second on; the boxes it showed.
    std::vector<uitest::ShownDialog> poll() {
        clock.advance(ui::LiveAudio::pollMilliseconds);
        return pollNow();
    }
    std::vector<uitest::ShownDialog> pollNow() {
        return uitest::closeDialogs([&] { form.liveAudio->poll(); });
    }
    // Polls until `enough` holds, with the boxes shown meanwhile. The capture runs on a thread
    // of its own at its own pace, and its pauses move the clock: these polls leave it as it is,
    // so that a capture slower than the test (a sanitizer's build) is never late by the clock.
    std::vector<uitest::ShownDialog> pollUntil(const std::function<bool()>& enough) {
        std::vector<uitest::ShownDialog> boxes;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!enough() && std::chrono::steady_clock::now() < until) {
            const std::vector<uitest::ShownDialog> shown = pollNow();
            boxes.insert(boxes.end(), shown.begin(), shown.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(enough()) << "the capture did not get there";
        return boxes;
    }
    std::string detections() const {
        const auto path = folder / "Detections2024_3_5.csv";
        return std::filesystem::exists(path) ? testsupport::readBytes(path) : "";
    }

    testsupport::TempDir dir;
    std::filesystem::path recording = dir / "beacon.cu8";
};

TEST_F(SpectrumRadio, TheWaterfallShowsTheBeaconsBandAndMarksEachEchoAtItsDoppler) {
    testsupport::RtlTcpScript script;
    script.loop = true;
    const testsupport::RtlTcpServer server(recording, script);
    radioAt(server.device());
    uitest::menuItem(form, "Вид", "Спектр")->trigger();
    ui::SpectrumWindow* window = form.spectrumWindow();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(form.liveAudio->radio());
    // The tests' server gives the recording faster than real time: said once, as the radio's.
    const std::vector<uitest::ShownDialog> boxes =
        pollUntil([&] { return window->waterfall()->echoesMarked() >= 4; });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, ui::fasterText(true));
    EXPECT_EQ(window->status()->text(),
              QStringLiteral("Маяк 143,050 МГц, доплер ±1000 Гц, эхо: 4"));
    ASSERT_TRUE(form.liveAudio->beaconAtHz());
    // Each ring at its Doppler shift from the beacon, above it or below.
    const ui::Waterfall& waterfall = *window->waterfall();
    const double beaconY = waterfall.yOf(*form.liveAudio->beaconAtHz());
    EXPECT_LT(waterfall.yOf(*form.liveAudio->beaconAtHz() + 310), beaconY);
    EXPECT_GT(waterfall.yOf(*form.liveAudio->beaconAtHz() - 420), beaconY);
}

// A radio that is not there (no server at the address: the dongle's machine off, the dongle
// unplugged) is one box, said as the radio's; the window says so and tries again every 5 s
// silently. The automatic count writes the time without it as one gap, once the radio answers,
// and then the echoes with their Doppler shift.
TEST_F(SpectrumRadio, ARadioThatIsNotThereIsOneBoxATryEvery5sAndAGap) {
    const testsupport::ClosedPort closed;
    radioAt("rtl_tcp:" + closed.address());
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    const std::vector<uitest::ShownDialog> boxes =
        pollUntil([&] { return !form.liveAudio->failure().isEmpty(); });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Нет сигнала: приёмник SDR не найден или не отвечает (системная причина: cannot "
              "connect to the rtl_tcp server at " +
                  closed.address() + " (Connection refused))");
    EXPECT_TRUE(boxes[0].stopIcon);
    const std::int64_t failedAtMs = platform::utNowMs();
    // The radio comes: the next try, 5 s after the failure, finds it, with no box meanwhile.
    testsupport::RtlTcpScript script;
    script.loop = true;
    const testsupport::RtlTcpServer server(recording, script);
    radioAt(server.device());
    const std::uint64_t reported = ui::failuresReported();
    for (int i = 0; i < 49; ++i) {
        EXPECT_TRUE(poll().empty());
        EXPECT_FALSE(form.liveAudio->capturing());
    }
    EXPECT_TRUE(poll().empty());
    EXPECT_TRUE(form.liveAudio->capturing());
    EXPECT_EQ(ui::failuresReported(), reported);
    const std::int64_t openedAtMs = form.liveAudio->originMs();
    EXPECT_GE(openedAtMs - failedAtMs, ui::LiveAudio::retryMilliseconds);
    pollUntil([&] { return std::ranges::count(detections(), '\n') >= 6; });
    const std::string written = detections();
    // The header, the gap from the failure to the opening, four echoes.
    const std::string gap = written.substr(written.find('\n') + 1);
    ASSERT_NE(gap.find(",gap,"), std::string::npos) << written;
    const std::size_t seconds = gap.find(',', gap.find(',') + 1) + 1;
    EXPECT_NEAR(std::stod(gap.substr(seconds)), static_cast<double>(openedAtMs - failedAtMs) / 1000,
                0.15)
        << written;
    EXPECT_EQ(std::ranges::count(written, '\n'), 6) << written;
}

} // namespace
