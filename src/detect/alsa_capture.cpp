// SPDX-License-Identifier: MIT
#include "detect/alsa_capture.h"

#include "detect/alsa_library.h"

#include <cerrno>

namespace detect {
namespace {

constexpr unsigned latencyMicroseconds = 200'000;

} // namespace

AlsaCapture::AlsaCapture(const std::string& device, unsigned rate) : device_(device) {
    const Alsa& library = alsa();
    if (const int error = library.open(&pcm_, device.c_str(), SND_PCM_STREAM_CAPTURE, 0);
        error < 0) {
        throw deviceError(error, device, "open");
    }
    int error = library.setParams(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate,
                                  1, latencyMicroseconds);
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    if (error >= 0) {
        error = library.getParams(pcm_, &buffer, &period);
    }
    if (error < 0) {
        library.close(pcm_);
        throw deviceError(error, device, "set up");
    }
    rate_ = rate;
    bufferFrames_ = buffer;
}

AlsaCapture::~AlsaCapture() {
    alsa().close(pcm_);
}

FrameSource::Read AlsaCapture::read(std::span<float> samples) {
    pcm16_.resize(samples.size());
    Read result;
    for (;;) {
        const snd_pcm_sframes_t got = alsa().readi(pcm_, pcm16_.data(), samples.size());
        if (got >= 0) {
            result.frames = static_cast<std::size_t>(got);
            break;
        }
        const int error = static_cast<int>(got);
        if (error == -EPIPE) {
            // The card stopped when its buffer was full: at least the buffer's content is gone;
            // how long the card then stood, the clock tells.
            result.lostFrames += bufferFrames_;
        }
        if (const int recovered = alsa().recover(pcm_, error, 1); recovered < 0) {
            throw deviceError(recovered, device_, "read");
        }
    }
    for (std::size_t i = 0; i < result.frames; ++i) {
        samples[i] = static_cast<float>(pcm16_[i]) / 32768.0F;
    }
    return result;
}

} // namespace detect
