#include "detect/recording.h"

#include "detect/errors.h"
#include "platform/shown_text.h"

#include <sndfile.h>

namespace detect {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& cause) {
    throw RecordingError("cannot read the recording \"" + platform::shownText(path) +
                         "\": " + cause);
}

} // namespace

Recording::Recording(const std::string& path) : path_(path) {
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (file_ == nullptr) {
        fail(path, sf_strerror(nullptr));
    }
    if (info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file_);
        fail(path, "it holds no audio");
    }
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
    channels_ = info.channels;
}

Recording::~Recording() {
    sf_close(file_);
}

std::size_t Recording::read(std::span<float> samples) {
    const auto channels = static_cast<std::size_t>(channels_);
    interleaved_.resize(samples.size() * channels);
    const sf_count_t got =
        sf_readf_float(file_, interleaved_.data(), static_cast<sf_count_t>(samples.size()));
    if (got < static_cast<sf_count_t>(samples.size()) && sf_error(file_) != SF_ERR_NO_ERROR) {
        fail(path_, sf_strerror(file_));
    }
    const auto frames = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += interleaved_[i * channels + c];
        }
        samples[i] = sum / static_cast<float>(channels);
    }
    return frames;
}

} // namespace detect
