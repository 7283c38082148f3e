// SPDX-License-Identifier: MIT
#include "detect/live_source.h"

#include "detect/alsa_capture.h"
#include "detect/analysis.h"
#include "detect/down_converter.h"
#include "detect/iq_analysis.h"
#include "detect/radio.h"
#include "detect/stream_clock.h"
#include "platform/clock.h"
#include "platform/ut_time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace detect {

namespace {

// The bounded hand-over between the capture thread and the consumer, under one lock.
class Queue final : public AnalysisSink {
public:
    Queue(const SpectrumLayout& layout, const Band& band, const LiveOptions& options)
        : options_(options) {
        const double half = (band.highHz - band.lowHz) / 2;
        const double low = options.viewHighHz > 0 ? options.viewLowHz : band.lowHz - half;
        const double high = options.viewHighHz > 0 ? options.viewHighHz : band.highHz + half;
        from_ = layout.binOf(std::max(low, 0.0));
        to_ = layout.binOf(high) + 1;
        binHz_ = layout.binHz();
    }

    // From now on the stream's times lie that much later on the clock. Called on the thread
    // that feeds the analysis, as the rest of the sink.
    void shift(double seconds) { shiftSeconds_ = seconds; }

    void column(const Spectrum& spectrum) override {
        Column column{
            spectrum.seconds + shiftSeconds_, static_cast<double>(from_) * binHz_, binHz_, {}};
        column.levelDb.resize(to_ - from_);
        std::transform(spectrum.power.begin() + static_cast<std::ptrdiff_t>(from_),
                       spectrum.power.begin() + static_cast<std::ptrdiff_t>(to_),
                       column.levelDb.begin(),
                       [](float power) { return 10 * std::log10(power + 1e-20F); });
        const std::scoped_lock lock(mutex_);
        if (batch_.columns.size() >= options_.maxColumns) {
            ++batch_.droppedColumns;
            return;
        }
        batch_.columns.push_back(std::move(column));
    }

    void detection(const Detection& echo) override {
        Detection detection = echo;
        detection.startSeconds += shiftSeconds_;
        const std::scoped_lock lock(mutex_);
        if (!roomForEvent()) {
            lose(detection.startSeconds, detection.startSeconds + detection.seconds);
            return;
        }
        batch_.detections.push_back(detection);
    }

    void gap(const Gap& streamGap) override {
        const Gap gap{streamGap.startSeconds + shiftSeconds_, streamGap.seconds};
        const std::scoped_lock lock(mutex_);
        if (!roomForEvent()) {
            lose(gap.startSeconds, gap.startSeconds + gap.seconds);
            return;
        }
        batch_.gaps.push_back(gap);
    }

    void overrun() {
        const std::scoped_lock lock(mutex_);
        ++batch_.overruns;
    }

    void early() {
        const std::scoped_lock lock(mutex_);
        batch_.fasterThanRealTime = true;
    }

    void silentSince(std::optional<double> seconds) {
        const std::scoped_lock lock(mutex_);
        batch_.silentSinceSeconds = seconds;
    }

    void fail(const DeviceError& error) {
        const std::scoped_lock lock(mutex_);
        batch_.failure = error;
    }

    void stop() {
        {
            const std::scoped_lock lock(mutex_);
            stopped_ = true;
        }
        stoppedChanged_.notify_all();
    }

    bool waitUntilStopped(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return stoppedChanged_.wait_for(lock, timeout, [this] { return stopped_; });
    }

    LiveBatch take() {
        const std::scoped_lock lock(mutex_);
        LiveBatch taken = std::move(batch_);
        if (lost_) {
            taken.gaps.push_back(*lost_);
            lost_.reset();
        }
        batch_ = {};
        batch_.overruns = taken.overruns;
        batch_.droppedColumns = taken.droppedColumns;
        batch_.fasterThanRealTime = taken.fasterThanRealTime;
        batch_.silentSinceSeconds = taken.silentSinceSeconds;
        batch_.failure = taken.failure;
        return taken;
    }

private:
    // With the lock held. A span lost earlier goes in first, as a gap, once there is room.
    bool roomForEvent() {
        const auto events = [this] { return batch_.detections.size() + batch_.gaps.size(); };
        if (lost_ && events() < options_.maxEvents) {
            batch_.gaps.push_back({lost_->startSeconds, lost_->seconds});
            lost_.reset();
        }
        return !lost_ && events() < options_.maxEvents;
    }

    void lose(double from, double to) {
        if (lost_) {
            from = std::min(from, lost_->startSeconds);
            to = std::max(to, lost_->startSeconds + lost_->seconds);
        }
        lost_ = Gap{from, to - from};
    }

    LiveOptions options_;
    std::size_t from_ = 0, to_ = 0;
    double binHz_ = 0;
    double shiftSeconds_ = 0;
    std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    LiveBatch batch_;
    std::optional<Gap> lost_;
};

// A tenth of a second a read: short enough to stop soon when asked.
constexpr double blockSeconds = 0.1;

} // namespace

// The two kinds of live input as the capture reads them, a block at a time into their analysis:
// a sound card's samples, or a radio's complex samples and the beacon's band in them.
class LiveInput {
public:
    virtual ~LiveInput() = default;
    virtual double rate() const = 0;
    // Opens the device (unless it came open) and makes the analysis, on the capture's thread.
    virtual void open() = 0;
    virtual FrameSource::Read read() = 0;
    // Whether the block read only repeats the one before it.
    virtual bool repeated() const = 0;
    // The block read goes to the keeper of the night's sound, placed at `atMs`; a radio's
    // complex samples are no sound to keep.
    virtual void keep(SoundKeeper& keeper, double atMs) const = 0;
    // The block read goes to the analysis, and is the one before the next.
    virtual void feed(AnalysisSink& sink) = 0;
    virtual void skip(std::uint64_t frames, AnalysisSink& sink) = 0;
    virtual void finish(AnalysisSink& sink) = 0;
    virtual double seconds() const = 0;
};

namespace {

template <typename Sample, typename Source, typename Analyser>
class InputOf final : public LiveInput {
public:
    using Opener = std::function<std::unique_ptr<Source>()>;
    using Maker = std::function<std::unique_ptr<Analyser>()>;

    InputOf(Opener open, std::unique_ptr<Source> source, double rate, Maker make)
        : open_(std::move(open)), source_(std::move(source)), rate_(rate), make_(std::move(make)),
          block_(static_cast<std::size_t>(rate * blockSeconds)) {}

    double rate() const override { return rate_; }
    void open() override {
        if (!source_) {
            source_ = open_();
        }
        analysis_ = make_();
    }
    FrameSource::Read read() override {
        const auto got = source_->read(block_);
        frames_ = got.frames;
        return {got.frames, got.lostFrames};
    }
    bool repeated() const override {
        return !before_.empty() && std::ranges::equal(got(), before_);
    }
    void keep([[maybe_unused]] SoundKeeper& keeper, [[maybe_unused]] double atMs) const override {
        if constexpr (std::is_same_v<Sample, float>) {
            keeper.samples(got(), atMs);
        }
    }
    void feed(AnalysisSink& sink) override {
        analysis_->feed(got(), sink);
        before_.assign(got().begin(), got().end());
    }
    void skip(std::uint64_t frames, AnalysisSink& sink) override { analysis_->skip(frames, sink); }
    void finish(AnalysisSink& sink) override { analysis_->finish(sink); }
    double seconds() const override { return analysis_->seconds(); }

private:
    std::span<const Sample> got() const { return std::span(block_).first(frames_); }

    Opener open_;
    std::unique_ptr<Source> source_;
    double rate_;
    Maker make_;
    std::unique_ptr<Analyser> analysis_;
    std::vector<Sample> block_;
    std::size_t frames_ = 0;
    std::vector<Sample> before_;
};

using SoundInput = InputOf<float, FrameSource, Analysis>;
using RadioInput = InputOf<std::complex<float>, IqSource, IqAnalysis>;

} // namespace

// What the capture's thread works on: its own, so that a thread left to finish an opening on
// its own outlives the LiveSource safely.
struct LiveSource::Capture {
    Capture(std::unique_ptr<LiveInput> from, const SpectrumLayout& layout, const Band& band,
            const LiveOptions& options, std::int64_t origin)
        : input(std::move(from)), rate(input->rate()), originMs(origin),
          queue(layout, band, options) {}

    void run();
    void capture();

    std::unique_ptr<LiveInput> input;
    double rate;
    std::int64_t originMs;
    Queue queue;
    std::mutex keeperMutex;
    std::shared_ptr<SoundKeeper> keeper;
    std::atomic<bool> stopping = false;
    std::atomic<bool> opened = false;
    std::thread thread;
};

void LiveSource::Capture::run() {
    try {
        input->open();
        opened = true;
        capture();
    } catch (const DeviceError& e) {
        queue.fail(e);
    } catch (const std::exception& e) {
        queue.fail(DeviceError(DeviceError::Cause::other, e.what()));
    }
    queue.stop();
}

void LiveSource::Capture::capture() {
    LiveInput& analysis = *input;
    StreamClock timing(rate, originMs);
    // Since when, by the clock, no sound has come; what the source said it lost meanwhile.
    bool silent = false;
    double silentSinceMs = 0;
    std::uint64_t lostFrames = 0;
    // The stretch without sound is as long as the clock says, at least what the source lost.
    const auto endSilence = [&](double untilMs) {
        if (!silent) {
            return;
        }
        const double ms =
            std::max(untilMs - silentSinceMs, static_cast<double>(lostFrames) / rate * 1000);
        queue.shift((silentSinceMs - static_cast<double>(originMs)) / 1000 - analysis.seconds());
        analysis.skip(static_cast<std::uint64_t>(std::llround(ms / 1000 * rate)), queue);
        queue.silentSince(std::nullopt);
        silent = false;
        lostFrames = 0;
    };
    while (!stopping) {
        FrameSource::Read read;
        try {
            read = input->read();
        } catch (const DeviceError&) {
            // What was found until the device went still counts: an echo in progress ends there.
            analysis.finish(queue);
            throw;
        }
        if (read.frames == 0 && read.lostFrames == 0) {
            break;
        }
        const double heardUntilMs = timing.endMs();
        const StreamClock::Placement placed =
            timing.place(read.frames, read.lostFrames, platform::utNowMs());
        if (read.lostFrames > 0) {
            queue.overrun();
        }
        if (placed.fasterThanRealTime) {
            queue.early();
        }
        if (placed.waitMs > 0) {
            platform::clock().pause(placed.waitMs);
        }
        const bool repeated = input->repeated();
        if ((repeated || placed.missingFrames > 0) && !silent) {
            // An echo in progress ends where the sound stops, not when it comes back.
            analysis.finish(queue);
            silent = true;
            silentSinceMs = heardUntilMs;
            queue.silentSince((silentSinceMs - static_cast<double>(originMs)) / 1000);
        }
        lostFrames += read.lostFrames;
        if (repeated) {
            continue;
        }
        if (silent) {
            const std::int64_t now = platform::utNowMs();
            endSilence(static_cast<double>(now) - static_cast<double>(read.frames) / rate * 1000);
            timing.anchor(static_cast<std::uint64_t>(std::llround(analysis.seconds() * rate)) +
                              read.frames,
                          now);
        }
        queue.shift(timing.shiftSeconds());
        if (const std::shared_ptr<SoundKeeper> keeping = [&] {
                const std::scoped_lock lock(keeperMutex);
                return keeper;
            }()) {
            analysis.keep(*keeping, static_cast<double>(originMs) +
                                        (analysis.seconds() + timing.shiftSeconds()) * 1000);
        }
        analysis.feed(queue);
    }
    endSilence(static_cast<double>(platform::utNowMs()));
    analysis.finish(queue);
}

LiveSource::LiveSource(const AudioSettings& settings, const LiveOptions& options)
    : LiveSource(
          [device = settings.device] { return std::make_unique<AlsaCapture>(device, captureRate); },
          captureRate, DetectorSettings{.band = settings.band, .thresholdDb = settings.thresholdDb},
          options) {}

LiveSource::LiveSource(Opener open, double sampleRate, const DetectorSettings& settings,
                       const LiveOptions& options) {
    startSound(std::move(open), nullptr, sampleRate, settings, options);
}

LiveSource::LiveSource(std::unique_ptr<FrameSource> source, const DetectorSettings& settings,
                       const LiveOptions& options) {
    const double rate = source->sampleRate();
    startSound(nullptr, std::move(source), rate, settings, options);
}

LiveSource::LiveSource(const SdrSettings& radio, const DetectorSettings& settings,
                       const LiveOptions& options)
    : LiveSource([radio] { return openRadio(radio); }, radio.rate,
                 BeaconTuning{.centreHz = radio.centreHz, .beaconHz = radio.beaconHz}, settings,
                 options) {}

LiveSource::LiveSource(IqOpener open, double sampleRate, const BeaconTuning& tuning,
                       const DetectorSettings& settings, const LiveOptions& options) {
    startRadio(std::move(open), nullptr, sampleRate, tuning, settings, options);
}

LiveSource::LiveSource(std::unique_ptr<IqSource> source, const BeaconTuning& tuning,
                       const DetectorSettings& settings, const LiveOptions& options) {
    const double rate = source->sampleRate();
    startRadio(nullptr, std::move(source), rate, tuning, settings, options);
}

void LiveSource::startSound(Opener open, std::unique_ptr<FrameSource> source, double sampleRate,
                            const DetectorSettings& settings, const LiveOptions& options) {
    checkBand(settings.band, sampleRate, "the sound device");
    band_ = settings.band;
    start(std::make_unique<SoundInput>(std::move(open), std::move(source), sampleRate,
                                       [sampleRate, settings] {
                                           return std::make_unique<Analysis>(sampleRate, settings,
                                                                             "the sound device");
                                       }),
          SpectrumLayout::forRate(sampleRate), options);
}

// The beacon's band is laid out as IqAnalysis lays it: its columns read as audio's, the beacon
// at zeroHz. The analysis itself is made on the capture's thread, as the sound's is.
void LiveSource::startRadio(IqOpener open, std::unique_ptr<IqSource> source, double sampleRate,
                            const BeaconTuning& tuning, const DetectorSettings& settings,
                            const LiveOptions& options) {
    const DownConverter down(sampleRate, tuning.beaconHz - tuning.centreHz);
    const BeaconLayout beacon = BeaconLayout::forRate(down.outputRate());
    band_ = {beacon.spectrumHz(-IqAnalysis::dopplerLimitHz),
             beacon.spectrumHz(IqAnalysis::dopplerLimitHz)};
    beaconHz_ = tuning.beaconHz;
    beaconAtHz_ = beacon.zeroHz();
    start(std::make_unique<RadioInput>(std::move(open), std::move(source), sampleRate,
                                       [sampleRate, tuning, settings] {
                                           return std::make_unique<IqAnalysis>(sampleRate, tuning,
                                                                               settings);
                                       }),
          beacon.spectrum, options);
}

void LiveSource::start(std::unique_ptr<LiveInput> input, const SpectrumLayout& layout,
                       const LiveOptions& options) {
    layout_ = layout;
    originMs_ = platform::utNowMs();
    capture_ = std::make_shared<Capture>(std::move(input), layout_, band_, options, originMs_);
    keepSound(options.keeper);
    capture_->thread = std::thread([capture = capture_] { capture->run(); });
}

LiveSource::~LiveSource() {
    stop();
}

void LiveSource::keepSound(std::shared_ptr<SoundKeeper> keeper) {
    keeper_ = keeper;
    const std::scoped_lock lock(capture_->keeperMutex);
    capture_->keeper = std::move(keeper);
}

LiveBatch LiveSource::poll() {
    LiveBatch batch = capture_->queue.take();
    if (keeper_) {
        batch.kept = keeper_->take();
    }
    return batch;
}

bool LiveSource::waitUntilStopped(std::chrono::milliseconds timeout) {
    return capture_->queue.waitUntilStopped(timeout);
}

LiveBatch LiveSource::stop() {
    if (!stopped_) {
        stopped_ = true;
        capture_->stopping = true;
        // A device still opening (a pipe without a writer) may never answer: its thread ends
        // on its own when it does, or with the program.
        if (capture_->opened && capture_->queue.waitUntilStopped(stopWait)) {
            capture_->thread.join();
        } else {
            capture_->thread.detach();
        }
    }
    return poll();
}

} // namespace detect
