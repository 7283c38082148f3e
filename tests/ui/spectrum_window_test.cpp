// SPDX-License-Identifier: MIT
// Вид -> "Спектр" and Наблюдения -> "Автоматический счёт" over a sound card of the tests' making:
// the waterfall and its marks, the night view, no sound and its retries, the detections file
// written while listening and only then.

#include "window_fixture.h"

#include "detect/errors.h"
#include "detect/kept_sound_file.h"
#include "platform/profile_file.h"
#include "platform/ut_time.h"
#include "support/echo_signal.h"
#include "support/fresh_process.h"
#include "support/mapped_files.h"
#include "support/scripted_source.h"
#include "ui/error_box.h"
#include "ui/spectrum_window.h"
#include "ui/view_colours.h"
#include "ui/waterfall.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <numeric>
#include <thread>

namespace {

using testsupport::EchoSignal;
using testsupport::ToneEcho;

constexpr double rate = 48000;

// Three strong echoes at 3, 6 and 9 s in 12 s of noise.
std::vector<float> threeEchoes() {
    EchoSignal signal(rate, 0.01, 5);
    for (const double start : {3.0, 6.0, 9.0}) {
        signal.add(ToneEcho{start, 1000, 25, 0.2});
    }
    std::vector<float> samples(static_cast<std::size_t>(12 * rate));
    signal.render(samples);
    return samples;
}

// A card that holds its first read until the gate opens.
class Gated final : public detect::FrameSource {
public:
    Gated(std::unique_ptr<detect::FrameSource> card, std::shared_future<void> gate)
        : card_(std::move(card)), gate_(std::move(gate)) {}
    double sampleRate() const override { return card_->sampleRate(); }
    Read read(std::span<float> samples) override {
        gate_.wait();
        return card_->read(samples);
    }

private:
    std::unique_ptr<detect::FrameSource> card_;
    std::shared_future<void> gate_;
};

// The opener of the tests: each opening takes the next of its outcomes (a recording, or a
// failure to throw), the last one again once they run out.
class Openings {
public:
    using Outcome = std::function<ui::LiveAudio::Opened()>;
    explicit Openings(std::vector<Outcome> outcomes) : outcomes_(std::move(outcomes)) {
        ui::LiveAudio::installOpener([this] {
            ++count;
            const Outcome& next = outcomes_[std::min(count, outcomes_.size()) - 1];
            return next();
        });
    }
    ~Openings() { ui::LiveAudio::installOpener({}); }

    // Waits for the capture of the last opened recording to have read it through: the queue
    // then holds all of it.
    void waitForCapture() const {
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(last->waitUntilStopped(std::chrono::seconds(30)));
    }

    // A card that waits for its samples on the window's fake clock, as a sound card does;
    // `script` makes something go wrong with it.
    static Outcome recording(Openings& openings,
                             std::function<void(testsupport::ScriptedSource&)> script = {}) {
        return [&openings, script] {
            auto* clock = dynamic_cast<testsupport::FakeClock*>(&platform::clock());
            EXPECT_NE(clock, nullptr);
            auto card = std::make_unique<testsupport::ScriptedSource>(threeEchoes(), rate, clock);
            if (script) {
                script(*card);
            }
            auto source =
                std::make_unique<detect::LiveSource>(std::move(card), detect::DetectorSettings{});
            openings.last = source.get();
            return ui::LiveAudio::Opened{std::move(source), detect::Band{}};
        };
    }
    // The same card, which waits for the gate before its first samples: the capture then begins
    // after the window has opened it and set up what goes with it.
    static Outcome gated(Openings& openings, std::shared_future<void> gate) {
        return [&openings, gate] {
            auto* clock = dynamic_cast<testsupport::FakeClock*>(&platform::clock());
            EXPECT_NE(clock, nullptr);
            auto source = std::make_unique<detect::LiveSource>(
                std::make_unique<Gated>(
                    std::make_unique<testsupport::ScriptedSource>(threeEchoes(), rate, clock),
                    gate),
                detect::DetectorSettings{});
            openings.last = source.get();
            return ui::LiveAudio::Opened{std::move(source), detect::Band{}};
        };
    }
    static Outcome failure(detect::DeviceError::Cause cause, const char* message) {
        return [cause, message]() -> ui::LiveAudio::Opened {
            throw detect::DeviceError(cause, message);
        };
    }

    std::size_t count = 0;
    detect::LiveSource* last = nullptr;

private:
    std::vector<Outcome> outcomes_;
};

// The opener in place before the window, which may open the sound at its start.
class OpenerBefore {
protected:
    explicit OpenerBefore(bool soundFails)
        : openings(soundFails
                       ? std::vector<
                             Openings::Outcome>{Openings::failure(
                                                    detect::DeviceError::Cause::missing,
                                                    "cannot open the sound device \"default\": No "
                                                    "such file or directory"),
                                                Openings::failure(
                                                    detect::DeviceError::Cause::busy,
                                                    "cannot open the sound device \"default\": "
                                                    "Device or resource busy"),
                                                Openings::recording(openings)}
                       : std::vector<Openings::Outcome>{Openings::recording(openings)}) {}

    Openings openings;
};

class Spectrum : public uitest::SettingsBefore, public OpenerBefore, public uitest::WindowTest {
protected:
    explicit Spectrum(const std::string& settings = "", bool soundFails = false)
        : SettingsBefore(settings), OpenerBefore(soundFails) {}
    ~Spectrum() override { ui::applyView(false); }

    ui::SpectrumWindow* openWindow() {
        uitest::menuItem(form, "Вид", "Спектр")->trigger();
        ui::SpectrumWindow* window = form.spectrumWindow();
        EXPECT_TRUE(window && window->isVisible());
        return window;
    }
    // A poll of the capture's queue, a tenth of a second on.
    void poll() {
        clock.advance(ui::LiveAudio::pollMilliseconds);
        form.liveAudio->poll();
    }
    std::string storedAutoCount() const {
        return platform::readProfileString({"radiometeor", settingsFile().string()}, "audio",
                                           "auto_count", "<absent>");
    }
    std::string detections() const {
        const auto path = folder / "Detections2024_3_5.csv";
        return std::filesystem::exists(path) ? testsupport::readBytes(path) : "";
    }
    static int rows(const std::string& text) {
        return static_cast<int>(std::ranges::count(text, '\n'));
    }
    // The lines of a file, without their CR LF.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> found;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            found.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return found;
    }
};

// The plot's pixels: how many are not black, and whether all are red alone.
struct PlotPixels {
    int lit = 0;
    bool redOnly = true;
};

PlotPixels plotPixels(const QImage& picture) {
    PlotPixels pixels;
    for (int y = 20; y < picture.height() - 30; ++y) {
        for (int x = 60; x < picture.width() - 10; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            pixels.lit += pixel != qRgb(0, 0, 0) ? 1 : 0;
            pixels.redOnly = pixels.redOnly && qGreen(pixel) == 0 && qBlue(pixel) == 0;
        }
    }
    return pixels;
}

TEST_F(Spectrum, TheWindowShowsTheSoundAndMarksEachEcho) {
    ui::SpectrumWindow* window = openWindow();
    EXPECT_TRUE(form.liveAudio->capturing());
    openings.waitForCapture();
    poll();
    EXPECT_EQ(window->waterfall()->echoesMarked(), 3);
    EXPECT_EQ(window->status()->text(), QStringLiteral("Полоса 500:1500 Гц, эхо: 3"));
    const PlotPixels day = plotPixels(window->waterfall()->picture());
    EXPECT_GT(day.lit, 1000);
    EXPECT_FALSE(day.redOnly);
    // The observer's count is the hand's alone.
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(std::accumulate(tally.slotHits.begin(), tally.slotHits.end(), 0), 0);
    // Nothing counted, as the automatic count is off.
    EXPECT_EQ(detections(), "");
}

TEST_F(Spectrum, ByNightTheWaterfallIsRedAlone) {
    ui::SpectrumWindow* window = openWindow();
    openings.waitForCapture();
    poll();
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    const PlotPixels night = plotPixels(window->waterfall()->picture());
    EXPECT_GT(night.lit, 1000);
    EXPECT_TRUE(night.redOnly);
}

// The clock under the newest time mark, at the picture's right edge, is drawn whole: no text
// in the last columns of the label row, where half of a centred label would fall.
TEST(Waterfall, TheNewestClockLabelIsNotCutByTheRightEdge) {
    ui::Waterfall waterfall(nullptr);
    waterfall.resize(800, 300);
    constexpr double hop = 0.25; // four columns a second, each a pixel column of its own
    waterfall.start(detect::Band{}, hop, 0, 0);
    detect::Column column{0, 0, 10, std::vector<float>(100, -60.0f)};
    // Up to 60 s of the stream, a multiple of ten: a labelled mark at the newest column.
    for (int i = 1; i <= 240; ++i) {
        column.seconds = i * hop;
        waterfall.add(std::vector<detect::Column>{column});
    }
    const QImage picture = waterfall.picture();
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    const auto textIn = [&](int fromX, int toX) {
        for (int y = picture.height() - 15; y < picture.height(); ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (picture.pixel(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(textIn(picture.width() - 80, picture.width())) << "the newest label is missing";
    EXPECT_FALSE(textIn(picture.width() - 8, picture.width()))
        << "the newest label runs into the right edge";
}

TEST_F(Spectrum, ClosingTheWindowLetsTheSoundGo) {
    ui::SpectrumWindow* window = openWindow();
    window->close();
    EXPECT_FALSE(form.liveAudio->capturing());
    // Shown again, it listens again.
    openWindow();
    EXPECT_TRUE(form.liveAudio->capturing());
    EXPECT_EQ(openings.count, 2U);
}

class NoSound : public Spectrum {
protected:
    NoSound() : Spectrum("", true) {}
};

TEST_F(NoSound, OneBoxThenTheWindowSaysSoAndTriesAgainUntilTheSoundComes) {
    ui::SpectrumWindow* window = nullptr;
    const std::vector<uitest::ShownDialog> boxes =
        uitest::closeDialogs([&] { window = openWindow(); });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Нет звука: звуковая карта не найдена (системная причина: cannot open the sound "
              "device \"default\": No such file or directory)");
    EXPECT_TRUE(boxes[0].stopIcon);
    EXPECT_FALSE(form.liveAudio->capturing());
    EXPECT_TRUE(window->status()->text().startsWith(
        QStringLiteral("Нет звука: звуковая карта не найдена")));
    EXPECT_TRUE(plotPixels(window->waterfall()->picture()).lit > 0); // «нет звука» over the plot
    // The main window goes on.
    tickTimer1();
    EXPECT_EQ(openings.count, 1U);
    // Not before its time; then a busy device, no second box.
    const std::uint64_t reported = ui::failuresReported();
    for (int i = 0; i < 49; ++i) {
        poll();
    }
    EXPECT_EQ(openings.count, 1U);
    EXPECT_TRUE(uitest::closeDialogs([&] { poll(); }).empty());
    EXPECT_EQ(openings.count, 2U);
    EXPECT_EQ(ui::failuresReported(), reported);
    EXPECT_TRUE(window->status()->text().contains(QStringLiteral("занята другой программой")));
    // The sound comes back: the window shows it.
    clock.advance(ui::LiveAudio::retryMilliseconds);
    poll();
    EXPECT_EQ(openings.count, 3U);
    EXPECT_TRUE(form.liveAudio->capturing());
    openings.waitForCapture();
    poll();
    EXPECT_EQ(window->waterfall()->echoesMarked(), 3);
    EXPECT_EQ(window->status()->text(), QStringLiteral("Полоса 500:1500 Гц, эхо: 3"));
}

TEST_F(Spectrum, TheAutomaticCountWritesTheEchoesWhileListeningAndIsKept) {
    EXPECT_FALSE(uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->isChecked());
    EXPECT_FALSE(form.liveAudio->capturing());
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    EXPECT_TRUE(uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->isChecked());
    EXPECT_EQ(storedAutoCount(), "1");
    EXPECT_TRUE(form.liveAudio->capturing());
    openings.waitForCapture();
    poll();
    const std::string written = detections();
    EXPECT_EQ(rows(written), 4) << written;
    EXPECT_EQ(written.substr(0, written.find('\n') + 1), "utc,local,seconds,peak_hz,snr_db\r\n");
    // The first echo 3 s after the capture opened at 12:34:56.000 (UT as the fake clock keeps).
    const std::string first = written.substr(written.find('\n') + 1, 24);
    EXPECT_EQ(first.substr(0, 17), "2024-03-05T12:34:") << written;
    EXPECT_NEAR(std::stod(first.substr(17, 6)), 59.0, 0.05) << written;
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(std::accumulate(tally.slotHits.begin(), tally.slotHits.end(), 0), 0);
    // Стоп: no more capture for the count.
    uitest::menuItem(form, "Наблюдения", "Стоп")->trigger();
    EXPECT_FALSE(form.liveAudio->capturing());
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    EXPECT_EQ(storedAutoCount(), "0");
}

TEST_F(Spectrum, WhileStoppedTheWindowShowsEchoesButTheCountWritesNone) {
    uitest::menuItem(form, "Наблюдения", "Стоп")->trigger();
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    EXPECT_FALSE(form.liveAudio->capturing());
    ui::SpectrumWindow* window = openWindow();
    openings.waitForCapture();
    poll();
    EXPECT_EQ(window->waterfall()->echoesMarked(), 3);
    EXPECT_EQ(detections(), "");
}

// A detections file that cannot be written (a folder holds its name) fails the poll's tick: one
// box, delivered as the event loop delivers the tick, and the window still shows the echoes.
TEST_F(Spectrum, AnUnwritableDetectionsFileShowsABoxAndTheWindowGoesOn) {
    std::filesystem::create_directory(folder / "Detections2024_3_5.csv");
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    ui::SpectrumWindow* window = openWindow();
    openings.waitForCapture();
    auto* const timer = form.liveAudio->findChild<ui::IntervalTimer*>("liveAudioTimer");
    ASSERT_NE(timer, nullptr);
    const std::vector<uitest::ShownDialog> boxes = uitest::closeDialogs([&] {
        clock.advance(ui::LiveAudio::pollMilliseconds);
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
    });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_TRUE(boxes[0].stopIcon);
    EXPECT_NE(boxes[0].text.indexOf(QStringLiteral("Detections2024_3_5.csv")), -1)
        << boxes[0].text.toStdString();
    EXPECT_EQ(window->waterfall()->echoesMarked(), 3);
    EXPECT_TRUE(form.liveAudio->capturing());
}

// The time of a row is the clock's, and its file that of its own date: a card that stalls for
// 10 s just before midnight gives one gap of 10 s (and one box) in the day's file, and the
// echoes after it, 10 s later than their samples' count, in the next day's.
TEST_F(Spectrum, AStallIsOneGapAndTheRowsGoIntoTheFilesOfTheirDates) {
    clock.set(testsupport::at(2024, 3, 5, 23, 59, 55));
    Openings stalled({Openings::recording(stalled, [](testsupport::ScriptedSource& card) {
        card.stallAt = static_cast<std::size_t>(4.5 * rate);
        card.stallMs = 10'000;
    })});
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    stalled.waitForCapture();
    const std::vector<uitest::ShownDialog> boxes = uitest::closeDialogs([&] { poll(); });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text.toStdString(), ui::gapText(10).toStdString() + ".");
    const std::string today = detections();
    const auto nextPath = folder / "Detections2024_3_6.csv";
    ASSERT_TRUE(std::filesystem::exists(nextPath)) << today;
    const std::string tomorrow = testsupport::readBytes(nextPath);
    // The rows in the order of their times: the echo the stall cut short, then the gap.
    const std::vector<std::string> before = lines(today);
    ASSERT_EQ(before.size(), 3U) << today;
    EXPECT_EQ(before[1].substr(0, 17), "2024-03-05T23:59:") << today;
    EXPECT_NEAR(std::stod(before[1].substr(17, 6)), 58, 0.05) << today;
    EXPECT_EQ(before[2], "2024-03-05T23:59:59.500Z,23:59:59,10.000,gap,");
    const std::vector<std::string> after = lines(tomorrow);
    ASSERT_EQ(after.size(), 3U) << tomorrow;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(after[i].substr(0, 17), "2024-03-06T00:00:") << tomorrow;
        EXPECT_NEAR(std::stod(after[i].substr(17, 6)), 11 + 3 * static_cast<double>(i - 1), 0.05)
            << tomorrow;
    }
    // Polled again and again: no second box for the same source.
    EXPECT_TRUE(uitest::closeDialogs([&] { poll(); }).empty());
}

// The count's gaps lie within the count: the spectrum window keeps a source that has gone
// silent; the count turned on and off meanwhile writes one gap, from its start to its stop.
TEST_F(Spectrum, TheCountsGapsLieWithinTheCount) {
    Openings silent({Openings::recording(silent, [](testsupport::ScriptedSource& card) {
        card.restartAt = static_cast<std::size_t>(2 * rate);
        card.repeats = 1'000'000'000;
    })});
    openWindow();
    const auto clockAfter = [&](std::int64_t ms) {
        const std::int64_t from = platform::utNowMs();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (platform::utNowMs() - from < ms && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    clockAfter(5000);
    // The repeats come faster than real time: said once.
    EXPECT_EQ(uitest::closeDialogs([&] { poll(); }).size(), 1U);
    const std::int64_t onFrom = platform::utNowMs();
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    const std::int64_t onUntil = platform::utNowMs();
    clockAfter(3000);
    poll();
    const std::int64_t offFrom = platform::utNowMs();
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    const std::int64_t offUntil = platform::utNowMs();
    const std::vector<std::string> written = lines(detections());
    ASSERT_EQ(written.size(), 2U) << detections();
    const std::string& gap = written[1];
    ASSERT_EQ(gap.substr(gap.size() - 5), ",gap,") << gap;
    // utc,local,seconds,gap, — the start within the turning on, the end within the turning off.
    const std::int64_t day = platform::utInstant(testsupport::at(2024, 3, 5, 0, 0)) * 1000;
    const std::int64_t startMs =
        day + 1000 * (3600 * std::stoll(gap.substr(11, 2)) + 60 * std::stoll(gap.substr(14, 2))) +
        std::llround(1000 * std::stod(gap.substr(17, 6)));
    const std::size_t seconds = gap.find(',', gap.find(',') + 1) + 1;
    const std::int64_t endMs = startMs + std::llround(1000 * std::stod(gap.substr(seconds)));
    EXPECT_GE(startMs, onFrom) << gap;
    EXPECT_LE(startMs, onUntil) << gap;
    EXPECT_GE(endMs, offFrom) << gap;
    EXPECT_LE(endMs, offUntil) << gap;
}

// While listening with the sound on, the sound is kept in the file of its local hour at the
// rate of [audio] keep_rate=, the journal saying when the file began; Стоп ends the file.
class KeptSound : public Spectrum {
protected:
    KeptSound() : Spectrum("[audio]\nkeep_rate=8000\n") {}

    std::promise<void> opened;
    Openings gatedOpenings{{Openings::gated(gatedOpenings, opened.get_future().share())}};
};

TEST_F(KeptSound, TheSoundIsKeptWhileListeningAndTheJournalSaysWhenItsFileBegan) {
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    ASSERT_TRUE(form.liveAudio->capturing());
    opened.set_value();
    gatedOpenings.waitForCapture();
    EXPECT_TRUE(uitest::closeDialogs([&] { poll(); }).empty());
    EXPECT_EQ(rows(detections()), 4) << "the count goes on beside the keeping";
    uitest::menuItem(form, "Наблюдения", "Стоп")->trigger();
    const auto path = folder / "Sound2024_3_5_12.flac";
    ASSERT_TRUE(std::filesystem::exists(path));
    detect::KeptSoundReader kept(path.string());
    EXPECT_EQ(kept.sampleRate(), 8000);
    EXPECT_EQ(kept.startMs(), form.liveAudio->originMs());
    EXPECT_NEAR(static_cast<double>(kept.frames()), 12 * 8000, 40);
    const std::vector<std::string> rowsWritten = lines(testsupport::readBytes(folder / journal));
    const auto sound = std::ranges::find_if(rowsWritten, [](const std::string& row) {
        return row.find(",sound,") != std::string::npos;
    });
    ASSERT_NE(sound, rowsWritten.end()) << testsupport::readBytes(folder / journal);
    EXPECT_EQ(*sound, "2024-03-05T12:34:56.000Z,12:34:56,sound,,");
}

// A file that cannot be made (here a link to nothing holds its name, as a full disk refuses
// it) stops the keeping with one box; the count goes on, and so does the capture.
TEST_F(KeptSound, AFileThatCannotBeWrittenStopsOnlyTheKeepingWithOneBox) {
    std::filesystem::create_symlink(folder / "nowhere" / "x", folder / "Sound2024_3_5_12.flac");
    uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger();
    opened.set_value();
    gatedOpenings.waitForCapture();
    const std::vector<uitest::ShownDialog> boxes = uitest::closeDialogs([&] { poll(); });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text.toStdString(),
              ui::notKeptText(QString::fromStdString(
                                  "cannot write the kept sound \"Sound2024_3_5_12.flac\": File "
                                  "exists"))
                      .toStdString() +
                  ".");
    EXPECT_EQ(rows(detections()), 4) << "the count stopped with the keeping";
    EXPECT_TRUE(form.liveAudio->capturing());
    EXPECT_TRUE(uitest::closeDialogs([&] { poll(); }).empty());
}

class StoredAutoCount : public Spectrum {
protected:
    StoredAutoCount() : Spectrum("[audio]\r\nauto_count=1\r\n") {}
};

TEST_F(StoredAutoCount, CountsFromTheStart) {
    EXPECT_TRUE(uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->isChecked());
    EXPECT_TRUE(form.liveAudio->capturing());
}

class CountWithoutSound : public NoSound {};

TEST_F(CountWithoutSound, TheTimeWithoutSoundIsAGapOfTheFile) {
    uitest::closeDialogs(
        [&] { uitest::menuItem(form, "Наблюдения", "Автоматический счёт")->trigger(); });
    EXPECT_FALSE(form.liveAudio->capturing());
    clock.advance(ui::LiveAudio::retryMilliseconds);
    poll(); // busy
    clock.advance(ui::LiveAudio::retryMilliseconds);
    poll(); // the sound is back
    ASSERT_TRUE(form.liveAudio->capturing());
    const std::string written = detections();
    ASSERT_EQ(rows(written), 2) << written;
    EXPECT_NE(written.find("2024-03-05T12:34:56.000Z,12:34:56,10.200,gap,\r\n"), std::string::npos)
        << written;
}

using testsupport::mapped;

// The program's own opener and ALSA's null device, which gives silence as fast as it is read.
class SoundLibraries : public uitest::SettingsBefore, public uitest::WindowTest {
protected:
    SoundLibraries() : SettingsBefore("[audio]\r\ndevice=null\r\n") {}
};

// A night that never opens the sound never carries ALSA's library nor kissfft: the spectrum
// window loads them. The null device then runs faster than real time: said in one box, however
// often the window polls.
TEST_F(SoundLibraries, AreLoadedWhenTheSpectrumWindowOpensTheSound) {
    if (!testsupport::continueInFreshProcess()) {
        return;
    }
    EXPECT_FALSE(mapped("libasound.so"));
    EXPECT_FALSE(mapped("libkissfft"));
    uitest::menuItem(form, "Вид", "Спектр")->trigger();
    ASSERT_TRUE(form.liveAudio->capturing());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(mapped("libasound.so") && mapped("libkissfft")) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(mapped("libasound.so"));
    EXPECT_TRUE(mapped("libkissfft"));
    // The capture runs on a thread of its own: the window polls until it has been told, however
    // long a loaded machine takes, and twenty times more, which bring no second box.
    const std::vector<uitest::ShownDialog> boxes = uitest::closeDialogs([&] {
        const auto pollOnce = [&] {
            clock.advance(ui::LiveAudio::pollMilliseconds);
            form.liveAudio->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        while (!form.liveAudio->fasterThanRealTime() && std::chrono::steady_clock::now() < until) {
            pollOnce();
        }
        for (int i = 0; i < 20; ++i) {
            pollOnce();
        }
    });
    ASSERT_EQ(boxes.size(), 1U);
    // It ends in ")": the box adds no period.
    EXPECT_EQ(boxes[0].text.toStdString(), ui::fasterText().toStdString());
    EXPECT_TRUE(form.liveAudio->fasterThanRealTime());
    EXPECT_TRUE(form.liveAudio->failure().isEmpty());
}

} // namespace
