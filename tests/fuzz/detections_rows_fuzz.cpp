// SPDX-License-Identifier: MIT
// A Detections file of any bytes, read by the report, with a row the detector's own writer
// appends after them. Every line but the header is read as an echo, a gap or a refusal, each
// refusal shown without a control character; the writer's row, standing on a line of its own
// after whatever came before, reads back with its start and length.
#include "detect/detections_file.h"
#include "platform/time_zone.h"
#include "report/reading/detection_files.h"
#include "target_support.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// 2026-10-10 00:00:00 UT in milliseconds.
constexpr std::int64_t tenthOfOctober = 1'791'590'400'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    std::uint32_t offset = 0;
    std::memcpy(&offset, data, 4);
    const bool writeGap = (data[4] & 1) != 0;
    const double seconds = data[5] / 8.0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 6), size - 6);
    const std::string folder = fuzz::scratchFolder() + "/detections";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    fuzz::scratchFile("detections/Detections2026_10_10.csv", bytes);

    static const platform::LocalZone zone("UTC");
    const detect::DetectionsFile file(folder, zone, platform::LocaleValues{});
    // Within the day, so that the row goes into the same file.
    const std::int64_t startMs = tenthOfOctober + offset % 86'000'000;
    const std::string written =
        writeGap ? file.write(startMs, detect::Gap{0, seconds})
                 : file.write(startMs, detect::Detection{0, seconds, 1000.5, 12.25});
    fuzz::check(written == folder + "/Detections2026_10_10.csv");

    std::size_t echoes = 0;
    std::size_t gaps = 0;
    bool writtenSeen = false;
    const platform::UtInstant start = startMs / 1000;
    const report::DetectionsRead read = report::readMonthDetections(
        folder, {2026, 10},
        [&](const report::DetectedEcho& echo) {
            ++echoes;
            writtenSeen = writtenSeen || (!writeGap && echo.startMs == startMs);
        },
        [&](platform::UtInstant at, double length) {
            ++gaps;
            fuzz::check(length >= 0 && std::isfinite(length));
            writtenSeen =
                writtenSeen || (writeGap && at == start && std::fabs(length - seconds) < 0.001);
        });
    fuzz::check(read.filesRead == 1);
    fuzz::check(echoes + gaps + read.refusals.count() == read.rowsRead);
    fuzz::check(read.gaps == gaps);
    fuzz::check(fuzz::showable(read.refusals.messages("rows")));
    // Byte 26 first on a line ends the text before the row; otherwise it is there.
    if (bytes.find('\x1a') == std::string_view::npos) {
        fuzz::check(writtenSeen);
    }
    return 0;
}
