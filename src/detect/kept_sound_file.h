// SPDX-License-Identifier: MIT
#pragma once

#include "detect/recording.h"

#include <cstdint>
#include <span>
#include <string>

typedef struct sf_private_tag SNDFILE; // NOLINT: libsndfile's own declaration

namespace detect {

// One file of the kept sound (see platform::soundFileName): FLAC through libsndfile, one
// channel of 16 bits, its first sample's time in UT in its DATE comment as the program's files
// write times ("2026-12-21T18:00:00.000Z"), so that a file tells its own place on the clock
// whatever its name. Its samples follow each other without a break: a stretch without sound
// inside it is silence.
class KeptSoundWriter {
public:
    // Creates the file (which must not exist yet). Throws KeptSoundError "cannot write the kept
    // sound "<path>": <cause>".
    KeptSoundWriter(const std::string& path, int sampleRate, std::int64_t startMs);
    KeptSoundWriter(const KeptSoundWriter&) = delete;
    KeptSoundWriter& operator=(const KeptSoundWriter&) = delete;
    // Closes the file if close() was not called; a failure then is lost, so close() first.
    ~KeptSoundWriter();

    // Appends the samples (full scale ±1, clipped there). Throws KeptSoundError as above when
    // they cannot be written; the file then holds what came before, as far as it could be
    // ended.
    void write(std::span<const float> samples);
    // Silence of that many samples.
    void writeSilence(std::int64_t frames);
    // Ends the file. Throws KeptSoundError as above when its end cannot be written.
    void close();

    const std::string& path() const { return path_; }
    int sampleRate() const { return rate_; }
    std::int64_t startMs() const { return startMs_; }
    std::int64_t frames() const { return frames_; }
    // The time just after the last sample written.
    std::int64_t endMs() const;

private:
    [[noreturn]] void fail(const std::string& cause);

    std::string path_;
    SNDFILE* file_ = nullptr;
    int rate_;
    std::int64_t startMs_;
    std::int64_t frames_ = 0;
};

// A kept sound file open for reading: its rate, start and length, and its samples from any
// frame on.
class KeptSoundReader {
public:
    // Throws RecordingError "cannot read the recording "<path>": <cause>" when the file cannot
    // be opened or is no sound the library knows, and KeptSoundError "the kept sound "<path>"
    // does not say when it began" when it has no start of the program's form.
    explicit KeptSoundReader(const std::string& path);

    int sampleRate() const { return static_cast<int>(recording_.sampleRate()); }
    std::int64_t startMs() const { return startMs_; }
    // The frames it holds; a file whose writer was killed tells none, and is counted through
    // once when it is opened.
    std::int64_t frames() const { return frames_; }
    // The time just after its last sample.
    std::int64_t endMs() const;
    // Reads the frames from `first` on into samples (mixed to one channel); gives how many it
    // read, fewer at the file's end. Throws RecordingError when the system cannot read.
    std::size_t read(std::int64_t first, std::span<float> samples);

private:
    Recording recording_;
    std::int64_t startMs_ = 0;
    std::int64_t frames_ = 0;
};

} // namespace detect
