#include "detect/alsa_capture.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <mutex>

namespace detect {
namespace {

// ALSA prints its own diagnostics to standard error; ours say the same in the observer's words.
void quiet(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
           const char* /*format*/, ...) {}

constexpr unsigned latencyMicroseconds = 200'000;

double since(const snd_htimestamp_t& from, const snd_htimestamp_t& to) {
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

} // namespace

DeviceError deviceError(int alsaError, const std::string& device, const char* doing) {
    const int error = alsaError < 0 ? -alsaError : alsaError;
    const DeviceError::Cause cause =
        error == ENOENT || error == ENODEV || error == ENXIO ? DeviceError::Cause::missing
        : error == EBUSY || error == EAGAIN                  ? DeviceError::Cause::busy
                                                             : DeviceError::Cause::other;
    return {cause, std::string("cannot ") + doing + " the sound device \"" +
                       platform::shownText(device) + "\": " + snd_strerror(-error)};
}

AlsaCapture::AlsaCapture(const std::string& device, unsigned rate) : device_(device) {
    static std::once_flag quieted;
    std::call_once(quieted, [] { snd_lib_error_set_handler(quiet); });
    if (const int error = snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_CAPTURE, 0);
        error < 0) {
        throw deviceError(error, device, "open");
    }
    int error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate,
                                   1, latencyMicroseconds);
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    if (error >= 0) {
        error = snd_pcm_get_params(pcm_, &buffer, &period);
    }
    if (error < 0) {
        snd_pcm_close(pcm_);
        throw deviceError(error, device, "set up");
    }
    rate_ = rate;
    bufferFrames_ = buffer;
}

AlsaCapture::~AlsaCapture() {
    snd_pcm_close(pcm_);
}

std::uint64_t AlsaCapture::lostInOverrun() {
    // The card stopped when its buffer was full; what it heard from then until the restart
    // is gone, and so is the buffer's content.
    snd_pcm_status_t* status = nullptr;
    snd_pcm_status_alloca(&status);
    double stopped = 0;
    if (snd_pcm_status(pcm_, status) == 0) {
        snd_htimestamp_t trigger{};
        snd_htimestamp_t now{};
        snd_pcm_status_get_trigger_htstamp(status, &trigger);
        snd_pcm_status_get_htstamp(status, &now);
        if (trigger.tv_sec != 0 && now.tv_sec != 0) {
            stopped = std::max(0.0, since(trigger, now));
        }
    }
    return bufferFrames_ + static_cast<std::uint64_t>(stopped * rate_);
}

FrameSource::Read AlsaCapture::read(std::span<float> samples) {
    pcm16_.resize(samples.size());
    Read result;
    for (;;) {
        const snd_pcm_sframes_t got = snd_pcm_readi(pcm_, pcm16_.data(), samples.size());
        if (got >= 0) {
            result.frames = static_cast<std::size_t>(got);
            break;
        }
        const int error = static_cast<int>(got);
        if (error == -EPIPE) {
            result.lostFrames += lostInOverrun();
        }
        if (const int recovered = snd_pcm_recover(pcm_, error, 1); recovered < 0) {
            throw deviceError(recovered, device_, "read");
        }
    }
    for (std::size_t i = 0; i < result.frames; ++i) {
        samples[i] = static_cast<float>(pcm16_[i]) / 32768.0F;
    }
    return result;
}

} // namespace detect
