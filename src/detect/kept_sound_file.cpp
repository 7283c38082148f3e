// SPDX-License-Identifier: MIT
#include "detect/kept_sound_file.h"

#include "detect/detections_file.h"
#include "detect/errors.h"
#include "platform/shown_text.h"
#include "platform/ut_time.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

namespace detect {
namespace {

std::int64_t afterFrames(std::int64_t startMs, std::int64_t frames, int rate) {
    return startMs + std::llround(static_cast<double>(frames) * 1000 / rate);
}

// Samples read or written at once, of all channels: the memory a call takes.
constexpr std::size_t chunkFrames = 16384;

// The library's words for a failure of the system, "System error : No space left on device.",
// as the system's own.
std::string causeOf(SNDFILE* file) {
    std::string cause = sf_strerror(file);
    constexpr std::string_view system = "System error : ";
    if (cause.starts_with(system)) {
        cause.erase(0, system.size());
        if (cause.ends_with('.')) {
            cause.pop_back();
        }
    }
    return cause;
}

} // namespace

KeptSoundWriter::KeptSoundWriter(const std::string& path, int sampleRate, std::int64_t startMs)
    : path_(path), rate_(sampleRate), startMs_(startMs) {
    // Created here, never over a file that is there: the sound of an hour kept earlier stays.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail(std::strerror(errno));
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (file_ == nullptr) {
        const std::string cause = sf_strerror(nullptr);
        ::close(fd);
        ::unlink(path.c_str());
        fail(cause);
    }
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const std::string start = utcText(startMs);
    if (sf_set_string(file_, SF_STR_DATE, start.c_str()) != SF_ERR_NO_ERROR ||
        sf_set_string(file_, SF_STR_SOFTWARE, "radiometeor") != SF_ERR_NO_ERROR) {
        const std::string cause = sf_strerror(file_);
        sf_close(file_);
        file_ = nullptr;
        ::unlink(path.c_str());
        fail(cause);
    }
}

KeptSoundWriter::~KeptSoundWriter() {
    if (file_ != nullptr) {
        sf_close(file_);
    }
}

void KeptSoundWriter::fail(const std::string& cause) {
    throw KeptSoundError("cannot write the kept sound \"" + platform::shownText(path_) +
                         "\": " + cause);
}

void KeptSoundWriter::write(std::span<const float> samples) {
    if (file_ == nullptr) {
        fail("the file is closed");
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_writef_float(file_, samples.data(), count) != count ||
        sf_error(file_) != SF_ERR_NO_ERROR) {
        const std::string cause = causeOf(file_);
        sf_close(file_);
        file_ = nullptr;
        fail(cause);
    }
    frames_ += count;
}

void KeptSoundWriter::writeSilence(std::int64_t frames) {
    const std::vector<float> silence(
        static_cast<std::size_t>(std::min<std::int64_t>(frames, chunkFrames)), 0.0F);
    for (std::int64_t left = frames; left > 0;) {
        const auto now = static_cast<std::size_t>(std::min<std::int64_t>(left, chunkFrames));
        write(std::span(silence).first(now));
        left -= static_cast<std::int64_t>(now);
    }
}

void KeptSoundWriter::close() {
    if (file_ == nullptr) {
        return;
    }
    sf_write_sync(file_);
    const int error = sf_error(file_);
    const std::string cause = causeOf(file_);
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (error != SF_ERR_NO_ERROR) {
        fail(cause);
    }
    if (closed != 0) {
        fail(sf_error_number(closed));
    }
}

std::int64_t KeptSoundWriter::endMs() const {
    return afterFrames(startMs_, frames_, rate_);
}

KeptSoundReader::KeptSoundReader(const std::string& path) : recording_(path) {
    const std::optional<platform::LocalTime> start = platform::readUtcText(recording_.date());
    if (!start) {
        throw KeptSoundError("the kept sound \"" + platform::shownText(path) +
                             "\" does not say when it began");
    }
    startMs_ = platform::utInstant(*start) * 1000 + start->millisecond;
    frames_ = recording_.frames();
    if (frames_ <= 0 || frames_ == std::numeric_limits<std::int64_t>::max()) {
        // A writer killed before its end never wrote the count into the header: the library
        // says none, or the most there could be.
        frames_ = 0;
        std::vector<float> skipped(chunkFrames);
        while (const std::size_t got = recording_.read(skipped)) {
            frames_ += static_cast<std::int64_t>(got);
        }
    }
}

std::int64_t KeptSoundReader::endMs() const {
    return afterFrames(startMs_, frames_, sampleRate());
}

std::size_t KeptSoundReader::read(std::int64_t first, std::span<float> samples) {
    if (first >= frames_ || samples.empty()) {
        return 0;
    }
    recording_.seek(first);
    std::size_t done = 0;
    while (done < samples.size()) {
        const std::size_t got = recording_.read(samples.subspan(done));
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

} // namespace detect
