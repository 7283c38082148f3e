// SPDX-License-Identifier: MIT
#include "detect/detections_file.h"

#include "platform/clock.h"
#include "platform/clock_text.h"
#include "platform/file_append.h"
#include "platform/observation_files.h"
#include "platform/plain_number.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace detect {
namespace {

std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    return value / by - (value % by < 0 ? 1 : 0);
}

std::int64_t startMs(std::int64_t originMs, double startSeconds) {
    return originMs + std::llround(startSeconds * 1000);
}

} // namespace

std::string utcText(std::int64_t ms) {
    const platform::LocalTime t = platform::utFields(floorDiv(ms, 1000));
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, static_cast<int>(ms - floorDiv(ms, 1000) * 1000));
    return text;
}

DetectionsFile::DetectionsFile(std::string folder, const platform::LocalZone& zone,
                               const platform::LocaleValues& locale)
    : folder_(std::move(folder)), zone_(zone), locale_(locale) {}

std::string DetectionsFile::write(std::int64_t originMs, const Detection& detection) const {
    using platform::fixedText;
    const auto optional = [](const std::optional<double>& value) {
        return value ? fixedText(*value, 1) : std::string();
    };
    return append(startMs(originMs, detection.startSeconds),
                  fixedText(detection.seconds, 3) + "," + fixedText(detection.peakHz, 1) + "," +
                      fixedText(detection.snrDb, 1) + "," + optional(detection.dopplerHz) + "," +
                      optional(detection.driftHzPerSecond));
}

std::string DetectionsFile::write(std::int64_t originMs, const Gap& gap) const {
    return append(startMs(originMs, gap.startSeconds),
                  platform::fixedText(gap.seconds, 3) + ",gap,,,");
}

std::string DetectionsFile::append(std::int64_t ms, const std::string& rest) const {
    platform::LocalTime local = zone_.toLocal(floorDiv(ms, 1000));
    local.millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
    std::string clock = platform::clockText(platform::dayFraction(local), locale_);
    if (clock.find_first_of(",\"") != std::string::npos) {
        std::string quoted = "\"";
        for (const char c : clock) {
            quoted += c == '"' ? "\"\"" : std::string(1, c);
        }
        clock = quoted + "\"";
    }
    const std::string name = platform::detectionsFileName(local);
    const std::string path =
        folder_.empty() ? name : (std::filesystem::path(folder_) / name).string();
    platform::appendToFile(path, utcText(ms) + "," + clock + "," + rest + "\r\n",
                           std::string(platform::detectionsHeader) + "\r\n");
    return path;
}

} // namespace detect
