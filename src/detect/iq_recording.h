// SPDX-License-Identifier: MIT
#pragma once

#include "detect/iq_samples.h"
#include "detect/iq_source.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE; // NOLINT: libsndfile's own declaration

namespace detect {

// What the observer says of an IQ recording; what is not said comes from the file.
struct IqRecordingOptions {
    std::optional<IqFormat> format; // of raw pairs; else by the name's ending
    std::optional<double> sampleRate;
    std::optional<double> centreHz;
};

// A recording of complex samples: raw pairs (bytes from 127.5 as the dongles' own tool writes
// them, ".cu8" or ".u8"; 16-bit little-endian, ".cs16" or ".s16"), or a two-channel WAV or FLAC
// file (I the first channel, Q the second) read through libsndfile. A WAV file gives its rate,
// and its centre frequency when it holds an `auxi` chunk; raw pairs have neither.
class IqRecording final : public IqSource {
public:
    // Throws RecordingError "cannot read the IQ recording "<path>": <cause>" when the file cannot
    // be opened or read, is of no format known, or its rate or centre is not known or disagrees
    // with what the options say.
    IqRecording(const std::string& path, const IqRecordingOptions& options);
    IqRecording(const IqRecording&) = delete;
    IqRecording& operator=(const IqRecording&) = delete;
    ~IqRecording() override;

    double sampleRate() const override { return sampleRate_; }
    double centreHz() const override { return centreHz_; }
    const std::string& path() const { return path_; }
    // The length the file's size or header gives, and what the reads have given so far.
    double seconds() const { return static_cast<double>(frames_) / sampleRate_; }
    double secondsRead() const { return static_cast<double>(framesRead_) / sampleRate_; }
    // Raw pairs that end in half a sample, or a WAV or FLAC file that broke off.
    bool cutShort() const { return cutShort_; }

    // Gives the next samples, none at the end. Never loses any.
    Read read(std::span<std::complex<float>> samples) override;

private:
    [[noreturn]] void fail(const std::string& cause) const;
    void close();
    void openSoundFile(const IqRecordingOptions& options);
    void openRaw(const IqRecordingOptions& options);

    std::string path_;
    SNDFILE* sound_ = nullptr;
    std::FILE* raw_ = nullptr;
    IqFormat format_ = IqFormat::unsigned8;
    double sampleRate_ = 0;
    double centreHz_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t framesRead_ = 0;
    bool cutShort_ = false;
    std::vector<std::uint8_t> bytes_;
    std::vector<float> interleaved_;
};

// The format raw pairs of that name hold by its ending, if it says.
std::optional<IqFormat> iqFormatOfName(const std::string& path);

} // namespace detect
