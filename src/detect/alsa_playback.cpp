// SPDX-License-Identifier: MIT
#include "detect/alsa_playback.h"

#include "detect/alsa_library.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

// Short, so that a clip starts soon after the key; ALSA's plug layer keeps it fed.
constexpr unsigned latencyMicroseconds = 60'000;

} // namespace

AlsaPlayback::AlsaPlayback(std::string device) : device_(std::move(device)) {}

AlsaPlayback::~AlsaPlayback() {
    stop();
}

void AlsaPlayback::play(const std::vector<float>& samples, unsigned rate) {
    stop();
    rethrowFailure();
    const Alsa& library = alsa();
    // Not blocked by a device another program holds: that is said at once.
    if (const int error =
            library.open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0) {
        pcm_ = nullptr;
        throw deviceError(error, device_, "open");
    }
    int error = library.nonblock(pcm_, 0);
    if (error >= 0) {
        error = library.setParams(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate,
                                  1, latencyMicroseconds);
    }
    if (error < 0) {
        library.close(pcm_);
        pcm_ = nullptr;
        throw deviceError(error, device_, "set up");
    }
    std::vector<short> pcm16(samples.size());
    std::ranges::transform(samples, pcm16.begin(), [](float sample) {
        return static_cast<short>(std::lround(std::clamp(sample, -1.0F, 1.0F) * 32767.0F));
    });
    cancel_ = false;
    playing_ = true;
    thread_ = std::thread(&AlsaPlayback::run, this, std::move(pcm16), rate);
}

void AlsaPlayback::run(std::vector<short> pcm16, unsigned rate) {
    const Alsa& library = alsa();
    try {
        // A fiftieth of a second at a time, so that a new clip stops this one soon.
        const std::size_t step = std::max<std::size_t>(1, rate / 50);
        std::size_t done = 0;
        while (done < pcm16.size() && !cancel_) {
            const std::size_t frames = std::min(step, pcm16.size() - done);
            const snd_pcm_sframes_t wrote = library.writei(pcm_, pcm16.data() + done, frames);
            if (wrote >= 0) {
                done += static_cast<std::size_t>(wrote);
            } else if (const int recovered = library.recover(pcm_, static_cast<int>(wrote), 1);
                       recovered < 0) {
                throw deviceError(recovered, device_, "play through");
            }
        }
        if (cancel_) {
            library.drop(pcm_);
        } else {
            library.drain(pcm_);
        }
    } catch (...) {
        const std::lock_guard lock(failureLock_);
        failure_ = std::current_exception();
    }
    playing_ = false;
}

void AlsaPlayback::stop() {
    cancel_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (pcm_ != nullptr) {
        alsa().close(pcm_);
        pcm_ = nullptr;
    }
}

void AlsaPlayback::rethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(failureLock_);
        std::swap(failure, failure_);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace detect
