#pragma once

#include "detect/audio_settings.h"
#include "detect/columns.h"
#include "detect/detection.h"
#include "detect/detector_settings.h"
#include "detect/frame_source.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace detect {

// What came from a live source since the last poll. Times are seconds from the stream's first
// sample; the stream's time runs on across gaps.
struct LiveBatch {
    std::vector<Column> columns;
    std::vector<Detection> detections;
    std::vector<Gap> gaps;
    std::uint64_t overruns = 0;         // the sound card's, since the start
    std::uint64_t droppedColumns = 0;   // columns the consumer was too slow for, since the start
    std::optional<std::string> failure; // the device failed and capture has stopped
};

struct LiveOptions {
    // The frequencies the columns show; both 0: the band and half its width either side.
    double viewLowHz = 0;
    double viewHighHz = 0;
    // How much waits for a poll: about 30 s of columns, and echoes and gaps.
    std::size_t maxColumns = 3000;
    std::size_t maxEvents = 1000;
};

// Live capture and its analysis, in a thread of their own, so that nothing the consumer does
// (the observation's blocking pause included) starves the sound card. The consumer polls;
// whatever the queue cannot hold is counted, never silently lost: columns beyond maxColumns are
// dropped and counted, echoes and gaps beyond maxEvents become one gap over their span.
class LiveSource {
public:
    inline static constexpr unsigned captureRate = 48000;

    // Opens settings.device through ALSA. Throws DeviceError, or BandError when the band does
    // not fit below half the capture rate.
    explicit LiveSource(const AudioSettings& settings, const LiveOptions& options = {});
    // Captures from any source (tests stand one in for the sound card).
    LiveSource(std::unique_ptr<FrameSource> source, const DetectorSettings& settings,
               const LiveOptions& options = {});
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;
    // Stops the capture and waits for its thread.
    ~LiveSource();

    const SpectrumLayout& layout() const { return layout_; }
    // Takes what has come since the last poll.
    LiveBatch poll();
    // Waits until capture has stopped for good (the source ended or failed) and all it gave is
    // queued, or until the timeout; true when it has stopped.
    bool waitUntilStopped(std::chrono::milliseconds timeout);

private:
    class Queue;
    void run(const DetectorSettings& settings);

    std::unique_ptr<FrameSource> source_;
    SpectrumLayout layout_;
    std::unique_ptr<Queue> queue_;
    std::atomic<bool> stopping_ = false;
    std::jthread thread_;
};

} // namespace detect
