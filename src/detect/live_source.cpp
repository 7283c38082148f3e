#include "detect/live_source.h"

#include "detect/alsa_capture.h"
#include "detect/analysis.h"
#include "detect/errors.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace detect {

// The bounded hand-over between the capture thread and the consumer, under one lock.
class LiveSource::Queue final : public AnalysisSink {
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

    void column(const Spectrum& spectrum) override {
        Column column{spectrum.seconds, static_cast<double>(from_) * binHz_, binHz_, {}};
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

    void detection(const Detection& detection) override {
        const std::scoped_lock lock(mutex_);
        if (!roomForEvent()) {
            lose(detection.startSeconds, detection.startSeconds + detection.seconds);
            return;
        }
        batch_.detections.push_back(detection);
    }

    void gap(const Gap& gap) override {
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

    void fail(const std::string& message) {
        const std::scoped_lock lock(mutex_);
        batch_.failure = message;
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
    std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    LiveBatch batch_;
    std::optional<Gap> lost_;
};

LiveSource::LiveSource(const AudioSettings& settings, const LiveOptions& options)
    : LiveSource(std::make_unique<AlsaCapture>(settings.device, captureRate),
                 DetectorSettings{.band = settings.band, .thresholdDb = settings.thresholdDb},
                 options) {}

LiveSource::LiveSource(std::unique_ptr<FrameSource> source, const DetectorSettings& settings,
                       const LiveOptions& options)
    : source_(std::move(source)) {
    checkBand(settings.band, source_->sampleRate(), "the sound device");
    layout_ = SpectrumLayout::forRate(source_->sampleRate());
    queue_ = std::make_unique<Queue>(layout_, settings.band, options);
    thread_ = std::jthread([this, settings] { run(settings); });
}

LiveSource::~LiveSource() {
    stopping_ = true;
}

LiveBatch LiveSource::poll() {
    return queue_->take();
}

bool LiveSource::waitUntilStopped(std::chrono::milliseconds timeout) {
    return queue_->waitUntilStopped(timeout);
}

void LiveSource::run(const DetectorSettings& settings) {
    try {
        Analysis analysis(source_->sampleRate(), settings, "the sound device");
        // A tenth of a second a read: short enough to stop soon when asked.
        std::vector<float> block(static_cast<std::size_t>(source_->sampleRate() / 10));
        while (!stopping_) {
            const FrameSource::Read read = source_->read(block);
            if (read.lostFrames > 0) {
                queue_->overrun();
                analysis.skip(read.lostFrames, *queue_);
            }
            if (read.frames == 0 && read.lostFrames == 0) {
                break;
            }
            analysis.feed(std::span(block).first(read.frames), *queue_);
        }
        analysis.finish(*queue_);
    } catch (const std::exception& e) {
        queue_->fail(e.what());
    }
    queue_->stop();
}

} // namespace detect
