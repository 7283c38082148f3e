// SPDX-License-Identifier: MIT
#include "detect/alsa_capture.h"
#include "platform/shown_text.h"

#include "detect/shared_library.h"

#include <alsa/asoundlib.h>
#include <cerrno>

namespace detect {
namespace {

// ALSA prints its own diagnostics to standard error; ours say the same in the observer's words.
void quiet(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
           const char* /*format*/, ...) {}

constexpr unsigned latencyMicroseconds = 200'000;

// The part of ALSA's library a capture uses, loaded when the first device is opened.
struct Alsa {
    decltype(&snd_pcm_open) open;
    decltype(&snd_pcm_set_params) setParams;
    decltype(&snd_pcm_get_params) getParams;
    decltype(&snd_pcm_readi) readi;
    decltype(&snd_pcm_recover) recover;
    decltype(&snd_pcm_close) close;
    decltype(&snd_strerror) strerror;
};

Alsa load() {
    // The name of the library the build was made against (Debian's libasound2).
    const SharedLibrary library("libasound.so.2", "open the sound device");
    Alsa alsa{};
    library.bind("snd_pcm_open", alsa.open);
    library.bind("snd_pcm_set_params", alsa.setParams);
    library.bind("snd_pcm_get_params", alsa.getParams);
    library.bind("snd_pcm_readi", alsa.readi);
    library.bind("snd_pcm_recover", alsa.recover);
    library.bind("snd_pcm_close", alsa.close);
    library.bind("snd_strerror", alsa.strerror);
    decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
    library.bind("snd_lib_error_set_handler", setErrorHandler);
    setErrorHandler(quiet);
    return alsa;
}

// Loaded once for the process (safe from any thread); a failure is thrown again at the next
// opening, which tries again.
const Alsa& alsa() {
    static const Alsa loaded = load();
    return loaded;
}

} // namespace

DeviceError deviceError(int alsaError, const std::string& device, const char* doing) {
    const int error = alsaError < 0 ? -alsaError : alsaError;
    const DeviceError::Cause cause =
        error == ENOENT || error == ENODEV || error == ENXIO ? DeviceError::Cause::missing
        : error == EBUSY || error == EAGAIN                  ? DeviceError::Cause::busy
                                                             : DeviceError::Cause::other;
    return {cause, std::string("cannot ") + doing + " the sound device \"" +
                       platform::shownText(device) + "\": " + alsa().strerror(-error)};
}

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
