// SPDX-License-Identifier: MIT
#pragma once

#include "detect/errors.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _snd_pcm snd_pcm_t; // NOLINT: ALSA's own declaration

namespace detect {

// Plays clips through an ALSA device, mono 16-bit at the clip's rate (resampled by ALSA's plug
// layer where the device cannot take it), one at a time on a thread of its own, so that the
// window that asks never waits for the sound card. ALSA's library is loaded at the first clip.
class AlsaPlayback {
public:
    explicit AlsaPlayback(std::string device);
    AlsaPlayback(const AlsaPlayback&) = delete;
    AlsaPlayback& operator=(const AlsaPlayback&) = delete;
    ~AlsaPlayback();

    // Plays the samples (-1 to 1) from their start, in place of any clip still playing. The
    // device is opened here, without waiting for one that another program holds. Throws
    // DeviceError when it cannot be opened or set up, and the failure of the clip before, if
    // that one failed while it played.
    void play(const std::vector<float>& samples, unsigned rate);
    // Ends the clip playing now, if any.
    void stop();
    bool playing() const { return playing_; }
    // Throws what made the last clip fail while it played, once; nothing when none did.
    void rethrowFailure();

private:
    void run(std::vector<short> pcm16, unsigned rate);

    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> playing_{false};
    std::mutex failureLock_;
    std::exception_ptr failure_;
};

} // namespace detect
