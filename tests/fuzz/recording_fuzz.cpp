// SPDX-License-Identifier: MIT
// A recording of any bytes (WAV, FLAC or whatever libsndfile takes it for) through the detector's
// front end, as radiometeor-detect reads one: opened by its path (a file in memory, so that no
// disk is written), read block by block and analysed. Nothing is read past the blocks, reading
// ends, a refusal names the recording and is shown without a control character, and every echo
// found lies within the stream with finite figures.
#include "detect/analysis.h"
#include "detect/errors.h"
#include "detect/recording.h"
#include "target_support.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

class Echoes : public detect::AnalysisSink {
public:
    void detection(const detect::Detection& d) override { found.push_back(d); }
    std::vector<detect::Detection> found;
};

// The rates the program takes; an analysis at any other would be refused before it starts.
constexpr double lowestRate = 8000;
constexpr double highestRate = 384000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("recording", MFD_CLOEXEC);
    fuzz::check(fd >= 0);
    fuzz::check(::write(fd, data, size) == static_cast<ssize_t>(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    try {
        detect::Recording recording(path);
        fuzz::check(recording.sampleRate() > 0);
        std::vector<float> block(4096);
        std::optional<detect::Analysis> analysis;
        if (recording.sampleRate() >= lowestRate && recording.sampleRate() <= highestRate) {
            try {
                analysis.emplace(recording.sampleRate(), detect::DetectorSettings{},
                                 "the recording");
            } catch (const detect::BandError& e) {
                fuzz::check(fuzz::showable(e.what()));
            }
        }
        Echoes echoes;
        std::size_t total = 0;
        while (const std::size_t frames = recording.read(block)) {
            fuzz::check(frames <= block.size());
            total += frames;
            // A recording of a few kilobytes holds no more frames than its bytes.
            fuzz::check(total <= size * 8);
            if (analysis) {
                analysis->feed(std::span<const float>(block).first(frames), echoes);
            }
        }
        if (analysis) {
            analysis->finish(echoes);
            for (const detect::Detection& d : echoes.found) {
                fuzz::check(std::isfinite(d.startSeconds) && std::isfinite(d.seconds));
                fuzz::check(d.startSeconds >= 0 && d.seconds >= 0 &&
                            d.startSeconds <= analysis->seconds() + 1e-6);
            }
        }
    } catch (const detect::RecordingError& e) {
        fuzz::check(
            std::string_view(e.what()).starts_with("cannot read the recording \"/proc/self/fd/"));
        fuzz::check(fuzz::showable(e.what()));
    }
    ::close(fd);
    return 0;
}
