// SPDX-License-Identifier: MIT
#include "detect/iq_recording.h"

#include "detect/errors.h"
#include "detect/hertz_text.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sndfile.h>

namespace detect {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) {
        return false;
    }
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// The centre frequency of an `auxi` chunk: after its start and stop times (16 bytes each), a
// 32-bit little-endian count of hertz.
std::optional<double> auxiCentreHz(SNDFILE* file) {
    SF_CHUNK_INFO wanted{};
    std::memcpy(wanted.id, "auxi", 4);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(file, &wanted);
    SF_CHUNK_INFO info{};
    if (chunk == nullptr || sf_get_chunk_size(chunk, &info) != SF_ERR_NO_ERROR ||
        info.datalen < 36) {
        return std::nullopt;
    }
    std::vector<unsigned char> data(info.datalen);
    info.data = data.data();
    if (sf_get_chunk_data(chunk, &info) != SF_ERR_NO_ERROR) {
        return std::nullopt;
    }
    std::uint32_t hz = 0;
    for (std::size_t b = 4; b-- > 0;) {
        hz = hz << 8 | data[32 + b];
    }
    return hz == 0 ? std::nullopt : std::optional<double>(hz);
}

// Samples of all channels read at once.
constexpr std::size_t blockFrames = 32768;

} // namespace

std::optional<IqFormat> iqFormatOfName(const std::string& path) {
    if (endsWith(path, ".cu8") || endsWith(path, ".u8")) {
        return IqFormat::unsigned8;
    }
    if (endsWith(path, ".cs16") || endsWith(path, ".s16")) {
        return IqFormat::signed16;
    }
    return std::nullopt;
}

IqRecording::IqRecording(const std::string& path, const IqRecordingOptions& options) : path_(path) {
    if (endsWith(path, ".wav") || endsWith(path, ".flac")) {
        openSoundFile(options);
    } else {
        openRaw(options);
    }
    if (!options.centreHz && centreHz_ == 0) {
        close();
        fail("its centre frequency is not in the file; say it with --center HZ");
    }
    if (options.centreHz) {
        centreHz_ = *options.centreHz;
    }
}

void IqRecording::close() {
    if (sound_ != nullptr) {
        sf_close(sound_);
        sound_ = nullptr;
    }
    if (raw_ != nullptr) {
        std::fclose(raw_);
        raw_ = nullptr;
    }
}

IqRecording::~IqRecording() {
    close();
}

void IqRecording::fail(const std::string& cause) const {
    throw RecordingError("cannot read the IQ recording \"" + platform::shownText(path_) +
                         "\": " + cause);
}

void IqRecording::openSoundFile(const IqRecordingOptions& options) {
    SF_INFO info{};
    sound_ = sf_open(path_.c_str(), SFM_READ, &info);
    if (sound_ == nullptr) {
        fail(sf_strerror(nullptr));
    }
    if (info.channels != 2 || info.samplerate <= 0) {
        const int channels = info.channels;
        close();
        fail("it has " + std::to_string(channels) +
             " channels; IQ is two, I the first and Q the second");
    }
    sampleRate_ = info.samplerate;
    if (options.sampleRate && *options.sampleRate != sampleRate_) {
        close();
        fail("its header says " + hzText(sampleRate_) + ", --rate " + hzText(*options.sampleRate));
    }
    centreHz_ = auxiCentreHz(sound_).value_or(0);
    frames_ = info.frames;
}

void IqRecording::openRaw(const IqRecordingOptions& options) {
    const std::optional<IqFormat> format = options.format ? options.format : iqFormatOfName(path_);
    if (!format) {
        fail("its name says no sample format (.cu8, .cs16, .wav, .flac); say it with "
             "--iq-format u8 or s16");
    }
    if (!options.sampleRate) {
        fail("raw IQ holds no sample rate; say it with --rate HZ");
    }
    format_ = *format;
    sampleRate_ = *options.sampleRate;
    raw_ = std::fopen(path_.c_str(), "rb");
    if (raw_ == nullptr) {
        fail(std::strerror(errno));
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    if (error) {
        const std::string cause = error.message();
        close();
        fail(cause);
    }
    const std::size_t bytes = iqSampleBytes(format_);
    frames_ = static_cast<std::int64_t>(size / bytes);
    cutShort_ = size % bytes != 0;
}

IqSource::Read IqRecording::read(std::span<std::complex<float>> samples) {
    const std::size_t wanted = std::min(samples.size(), blockFrames);
    std::size_t got = 0;
    if (sound_ != nullptr) {
        interleaved_.resize(2 * wanted);
        const sf_count_t read =
            sf_readf_float(sound_, interleaved_.data(), static_cast<sf_count_t>(wanted));
        if (read < static_cast<sf_count_t>(wanted)) {
            if (const int error = sf_error(sound_)) {
                if (error == SF_ERR_SYSTEM) {
                    fail(sf_strerror(sound_));
                }
                cutShort_ = true;
            }
        }
        got = static_cast<std::size_t>(std::max<sf_count_t>(read, 0));
        for (std::size_t i = 0; i < got; ++i) {
            samples[i] = {interleaved_[2 * i], interleaved_[2 * i + 1]};
        }
    } else {
        const std::size_t size = iqSampleBytes(format_);
        bytes_.resize(wanted * size);
        const std::size_t read = std::fread(bytes_.data(), 1, bytes_.size(), raw_);
        if (read < bytes_.size() && std::ferror(raw_) != 0) {
            fail(std::strerror(errno));
        }
        got = read / size;
        iqFromBytes(format_, std::span(bytes_).first(got * size), samples.first(got));
    }
    framesRead_ += static_cast<std::int64_t>(got);
    cutShort_ = cutShort_ || (got == 0 && framesRead_ < frames_);
    return {got, 0};
}

} // namespace detect
