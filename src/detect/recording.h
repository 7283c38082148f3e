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
    // Throws RecordingError "cannot read the recording "<path>": <cause>" when the file cannot be
    // opened or is of no format the library knows.
    explicit Recording(const std::string& path);
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording();

    double sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    double seconds() const { return static_cast<double>(frames_) / sampleRate_; }
    const std::string& path() const { return path_; }

    // Fills `samples` with the next frames, each the mean of its channels; gives how many it
    // read, 0 at the end. Throws RecordingError when the file cannot be read on.
    std::size_t read(std::span<float> samples);

private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    double sampleRate_ = 0;
    std::int64_t frames_ = 0;
    int channels_ = 1;
    std::vector<float> interleaved_;
};

} // namespace detect
