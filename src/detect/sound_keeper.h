// SPDX-License-Identifier: MIT
#pragma once

#include "detect/kept_sound_file.h"
#include "detect/resampler.h"
#include "platform/time_zone.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace detect {

// What the keeping of the sound did since it was last asked.
struct KeepingNews {
    // The files begun, each with the time of its first sample (ms since 1970 UT).
    struct Begun {
        std::string path;
        std::int64_t startMs = 0;
    };
    std::vector<Begun> begun;
    // Why the keeping stopped (the file could not be written on: a full disk), once.
    std::optional<std::string> stopped;
    // Why a recording older than the days kept could not be removed, once for each.
    std::vector<std::string> notRemoved;
};

// Keeps the receiver's sound while it is on: the samples of the live stream, each block placed
// on the clock by its caller, resampled to the kept rate and written into the file of their
// local hour beside the logs (see platform::soundFileName), the next hour's file begun at the
// very sample where the hour changes. A stretch without sound inside an hour is kept as
// silence, so that every sample of a file lies where its start says; sound of an hour begun
// again after the keeping stopped, or after the clock went back, goes into the hour's next
// part. Each time a file is begun the recordings older than the days kept are removed.
// Blocks come from the capture's thread; on/off and the news from another: all under one lock.
// A file that cannot be written on stops the keeping (said once in the news) until it is
// turned off and on again; nothing else is held up by it.
class SoundKeeper {
public:
    // folder: where the files go ("" for the current folder, as the logs); zone: the local
    // time of their names; keepRate: the rate kept, the capture's when that is lower;
    // keepDays: how many days of recordings are kept (at least 1).
    SoundKeeper(std::string folder, const platform::LocalZone& zone, int captureRate, int keepRate,
                int keepDays);
    SoundKeeper(const SoundKeeper&) = delete;
    SoundKeeper& operator=(const SoundKeeper&) = delete;
    ~SoundKeeper();

    int keptRate() const { return resampler_.outRate(); }

    // A block of the stream, its first sample at firstMs on the clock (ms since 1970 UT).
    void samples(std::span<const float> block, double firstMs);
    // On while listening; off ends the file.
    void keep(bool on);
    KeepingNews take();

    // Two blocks further apart or closer together than this are a stretch without sound, or
    // the clock set back.
    static constexpr double slackMs = 20;

private:
    using Hour = std::tuple<int, int, int, int>;

    Hour hourOf(std::int64_t ms) const;
    void place(std::span<const float> block, double firstMs);
    void write(std::span<const float> kept, std::int64_t firstOutput);
    void begin(std::int64_t startMs);
    void end();
    void removeOld(std::int64_t nowMs);

    std::mutex mutex_;
    std::string folder_;
    const platform::LocalZone& zone_;
    int keepDays_;
    Resampler resampler_;
    bool on_ = false;
    bool stopped_ = false;
    std::unique_ptr<KeptSoundWriter> file_;
    std::int64_t hourEndsMs_ = 0; // where the file's local hour ends
    // Where the stream runs since the resampler's start: its first sample's time, the time
    // after the last block.
    double streamStartMs_ = 0;
    double streamEndMs_ = 0;
    std::vector<float> resampled_;
    KeepingNews news_;
};

} // namespace detect
