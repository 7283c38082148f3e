// SPDX-License-Identifier: MIT
#include "detect/live_source.h"

#include "detect/alsa_capture.h"
#include "detect/analysis.h"
#include "detect/stream_clock.h"
#include "platform/clock.h"
#include "platform/ut_time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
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

// What the capture's thread works on: its own, so that a thread left to finish an opening on
// its own outlives the LiveSource safely.
struct LiveSource::Capture {
    Capture(LiveSource::Opener opener, std::unique_ptr<FrameSource> given, double sampleRate,
            const DetectorSettings& detector, const SpectrumLayout& layout,
            const LiveOptions& options, std::int64_t origin)
        : open(std::move(opener)), source(std::move(given)), rate(sampleRate), settings(detector),
          originMs(origin), queue(layout, detector.band, options) {}

    void run();
    void capture();

    LiveSource::Opener open;
    std::unique_ptr<FrameSource> source;
    double rate;
    DetectorSettings settings;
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
        if (!source) {
            source = open();
        }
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
    Analysis analysis(rate, settings, "the sound device");
    StreamClock timing(rate, originMs);
    std::vector<float> block(static_cast<std::size_t>(rate * blockSeconds));
    std::vector<float> before;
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
        const FrameSource::Read read = source->read(block);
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
        const std::span<const float> got = std::span(block).first(read.frames);
        const bool repeated = !before.empty() && std::ranges::equal(got, before);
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
            keeping->samples(got, static_cast<double>(originMs) +
                                      (analysis.seconds() + timing.shiftSeconds()) * 1000);
        }
        analysis.feed(got, queue);
        before.assign(got.begin(), got.end());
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
    start(std::move(open), nullptr, sampleRate, settings, options);
}

LiveSource::LiveSource(std::unique_ptr<FrameSource> source, const DetectorSettings& settings,
                       const LiveOptions& options) {
    const double rate = source->sampleRate();
    start(nullptr, std::move(source), rate, settings, options);
}

void LiveSource::start(Opener open, std::unique_ptr<FrameSource> source, double sampleRate,
                       const DetectorSettings& settings, const LiveOptions& options) {
    checkBand(settings.band, sampleRate, "the sound device");
    layout_ = SpectrumLayout::forRate(sampleRate);
    originMs_ = platform::utNowMs();
    capture_ = std::make_shared<Capture>(std::move(open), std::move(source), sampleRate, settings,
                                         layout_, options, originMs_);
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
