// SPDX-License-Identifier: MIT
#pragma once

#include "detect/audio_settings.h"
#include "detect/columns.h"
#include "detect/detection.h"
#include "detect/detector_settings.h"
#include "detect/errors.h"
#include "detect/frame_source.h"
#include "detect/sound_keeper.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace detect {

// What came from a live source since the last poll. Times are seconds from the source's start
// (LiveSource::originMs) by the program's clock: a stretch the source did not deliver is a gap
// of its true length, and the times after it are as late as the clock says.
struct LiveBatch {
    std::vector<Column> columns;
    std::vector<Detection> detections;
    std::vector<Gap> gaps;
    std::uint64_t overruns = 0;       // the sound card's, since the start
    std::uint64_t droppedColumns = 0; // columns the consumer was too slow for, since the start
    // The source has delivered samples before their time since the start: they are taken at
    // the clock's pace, never as fast as they come.
    bool fasterThanRealTime = false;
    // Since when no sound has come, while that lasts: the gap it will be once sound comes again
    // or the capture stops.
    std::optional<double> silentSinceSeconds;
    std::optional<DeviceError> failure; // the device failed or did not open; capture has stopped
    KeepingNews kept;                   // what the keeping of the sound did, when it is kept
};

struct LiveOptions {
    // The frequencies the columns show; both 0: the band and half its width either side.
    double viewLowHz = 0;
    double viewHighHz = 0;
    // How much waits for a poll: about 30 s of columns, and echoes and gaps.
    std::size_t maxColumns = 3000;
    std::size_t maxEvents = 1000;
    // Keeps the sound from the first block on (see LiveSource::keepSound).
    std::shared_ptr<SoundKeeper> keeper;
};

// Live capture and its analysis, in a thread of their own, so that nothing the consumer does
// (the observation's blocking pause included) starves the sound card, and a device that answers
// late holds up nobody. The consumer polls; whatever the queue cannot hold is counted, never
// silently lost: columns beyond maxColumns are dropped and counted, echoes and gaps beyond
// maxEvents become one gap over their span. Each block is placed on the clock as it arrives
// (StreamClock); sound that did not come in time, and blocks that only repeat the one before (a
// device with nothing to give: ALSA's null device, the file plugin after its input's end), are
// one gap from where they begin until sound comes again or the capture stops.
class LiveSource {
public:
    inline static constexpr unsigned captureRate = 48000;
    // How long the consumer waits for a capture to stop (a read of a tenth of a second, and the
    // analysis of it) before leaving it to finish on its own; a device still opening is left at
    // once.
    inline static constexpr std::chrono::milliseconds stopWait{2000};

    using Opener = std::function<std::unique_ptr<FrameSource>()>;

    // Opens settings.device through ALSA, on the capture's thread: a device that cannot be
    // opened is the first batch's failure. Throws BandError when the band does not fit below half
    // the capture rate.
    explicit LiveSource(const AudioSettings& settings, const LiveOptions& options = {});
    // Opens what `open` gives, a source of that sample rate, on the capture's thread.
    LiveSource(Opener open, double sampleRate, const DetectorSettings& settings,
               const LiveOptions& options = {});
    // Captures from an open source (tests stand one in for the sound card).
    LiveSource(std::unique_ptr<FrameSource> source, const DetectorSettings& settings,
               const LiveOptions& options = {});
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;
    // Stops the capture (see stop) and lets it go.
    ~LiveSource();

    const SpectrumLayout& layout() const { return layout_; }
    // The clock's time at which the source was opened, in milliseconds since 1970 UT: the
    // batches' times count from it.
    std::int64_t originMs() const { return originMs_; }
    // Hands every block from now on, placed on the clock as the batches' times are, to the
    // keeper as well (nullptr: to none); the batches bring its news.
    void keepSound(std::shared_ptr<SoundKeeper> keeper);
    // Takes what has come since the last poll.
    LiveBatch poll();
    // Waits until capture has stopped for good (the source ended or failed) and all it gave is
    // queued, or until the timeout; true when it has stopped.
    bool waitUntilStopped(std::chrono::milliseconds timeout);
    // Stops the capture: a gap still open ends now. Waits up to stopWait for the capture's
    // thread (not for a device still opening) and gives what it queued last.
    LiveBatch stop();

private:
    struct Capture;
    void start(Opener open, std::unique_ptr<FrameSource> source, double sampleRate,
               const DetectorSettings& settings, const LiveOptions& options);

    SpectrumLayout layout_;
    std::int64_t originMs_ = 0;
    std::shared_ptr<Capture> capture_;
    std::shared_ptr<SoundKeeper> keeper_;
    bool stopped_ = false;
};

} // namespace detect
