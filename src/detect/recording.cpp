// SPDX-License-Identifier: MIT
#include "detect/recording.h"

#include "detect/errors.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

namespace detect {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& cause) {
    throw RecordingError("cannot read the recording \"" + platform::shownText(path) +
                         "\": " + cause);
}

// The bytes of one sample of uncompressed audio; 0 for the compressed kinds.
int sampleBytes(const SF_INFO& info) {
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// The frames the header announces. The library counts a WAV file's frames by the bytes that
// are there; the length of its data chunk says how many were meant to be.
std::int64_t announcedFrames(SNDFILE* file, const SF_INFO& info) {
    const int kind = info.format & SF_FORMAT_TYPEMASK;
    const std::int64_t frameBytes = std::int64_t{sampleBytes(info)} * info.channels;
    if ((kind != SF_FORMAT_WAV && kind != SF_FORMAT_WAVEX) || frameBytes == 0) {
        return info.frames;
    }
    SF_CHUNK_INFO wanted{};
    std::memcpy(wanted.id, "data", 4);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(file, &wanted);
    SF_CHUNK_INFO data{};
    if (chunk == nullptr || sf_get_chunk_size(chunk, &data) != SF_ERR_NO_ERROR) {
        return info.frames;
    }
    return std::max<std::int64_t>(info.frames, data.datalen / frameBytes);
}

// Samples of all channels read at once: the memory a read takes, whatever the channels.
constexpr std::size_t interleavedLimit = 65536;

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
    if (info.samplerate < lowestRate || info.samplerate > highestRate) {
        sf_close(file_);
        fail(path, "its sample rate of " + std::to_string(info.samplerate) + " Hz is outside " +
                       std::to_string(lowestRate) + " to " + std::to_string(highestRate) + " Hz");
    }
    sampleRate_ = info.samplerate;
    frames_ = announcedFrames(file_, info);
    channels_ = info.channels;
}

Recording::~Recording() {
    sf_close(file_);
}

std::size_t Recording::read(std::span<float> samples) {
    if (!brokenOff_.empty()) {
        return 0;
    }
    const auto channels = static_cast<std::size_t>(channels_);
    const std::size_t wanted = std::min(samples.size(), interleavedLimit / channels);
    interleaved_.resize(wanted * channels);
    const sf_count_t got =
        sf_readf_float(file_, interleaved_.data(), static_cast<sf_count_t>(wanted));
    if (const int error = got < static_cast<sf_count_t>(wanted) ? sf_error(file_) : 0) {
        if (error == SF_ERR_SYSTEM) {
            fail(path_, sf_strerror(file_));
        }
        brokenOff_ = sf_strerror(file_);
    }
    const auto frames = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += interleaved_[i * channels + c];
        }
        samples[i] = sum / static_cast<float>(channels);
    }
    framesRead_ += got;
    return frames;
}

void Recording::seek(std::int64_t frame) {
    if (sf_seek(file_, frame, SEEK_SET) < 0) {
        fail(path_, sf_strerror(file_));
    }
    framesRead_ = frame;
    brokenOff_.clear();
}

std::string Recording::date() const {
    const char* text = sf_get_string(file_, SF_STR_DATE);
    return text == nullptr ? std::string() : std::string(text);
}

} // namespace detect
