// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE; // NOLINT: libsndfile's own declaration

namespace detect {

// A recording read through libsndfile (WAV, FLAC and the other formats it knows), its channels
// mixed to one.
class Recording {
public:
    // The sample rates read: from the lowest a telephone line gives to the highest sound cards
    // record at. Beyond them the spectrogram's columns, whose length is a time, would take
    // memory without end.
    static constexpr int lowestRate = 8000;
    static constexpr int highestRate = 384000;

    // Throws RecordingError "cannot read the recording "<path>": <cause>" when the file cannot be
    // opened, is of no format the library knows, or has a sample rate outside the rates read.
    explicit Recording(const std::string& path);
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording();

    double sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    // The length its header announces; a file cut short (a copy broken off, a recorder that
    // died) holds less.
    double seconds() const { return static_cast<double>(frames_) / sampleRate_; }
    // What the reads have given so far: all of the recording once read() gave 0, unless it was
    // cut short.
    double secondsRead() const { return static_cast<double>(framesRead_) / sampleRate_; }
    bool cutShort() const { return framesRead_ < frames_ || !brokenOff_.empty(); }
    // Why the reads stopped before the end, when the data broke off in a way the library could
    // not decode further (a FLAC file cut short loses its decoder's sync): its reason, else "".
    const std::string& brokenOff() const { return brokenOff_; }
    const std::string& path() const { return path_; }

    // Fills `samples` with the next frames, each the mean of its channels; gives how many it
    // read (perhaps fewer than asked), 0 at the end, which is also where data that cannot be
    // decoded begins. Throws RecordingError when the system cannot read the file on.
    std::size_t read(std::span<float> samples);
    // Goes to the frame for the next read. Throws RecordingError when the file cannot go there.
    void seek(std::int64_t frame);
    // The DATE of its comments (FLAC's Vorbis comments, WAV's INFO), "" when it has none.
    std::string date() const;

private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    double sampleRate_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t framesRead_ = 0;
    int channels_ = 1;
    std::string brokenOff_;
    std::vector<float> interleaved_;
};

} // namespace detect
