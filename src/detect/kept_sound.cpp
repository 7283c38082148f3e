// SPDX-License-Identifier: MIT
#include "detect/kept_sound.h"

#include "detect/errors.h"
#include "detect/kept_sound_file.h"
#include "platform/observation_files.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

namespace detect {
namespace {

// Local hours begin at a quarter hour of UT in every zone.
constexpr std::int64_t stepMs = 15 * 60'000;

std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    return value / by - (value % by < 0 ? 1 : 0);
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

} // namespace

std::vector<std::string> keptSoundPaths(const std::string& folder, const platform::LocalZone& zone,
                                        std::int64_t fromMs, std::int64_t toMs) {
    std::set<std::tuple<int, int, int, int>> seen;
    std::vector<std::string> paths;
    const auto hourOf = [&](std::int64_t ms) {
        const platform::LocalTime local = zone.toLocal(floorDiv(ms, 1000));
        if (!seen.insert({local.year, local.month, local.day, local.hour}).second) {
            return;
        }
        for (int part = 1;; ++part) {
            const std::string path = pathIn(folder, platform::soundFileName(local, part));
            std::error_code error;
            if (!std::filesystem::exists(path, error)) {
                break;
            }
            paths.push_back(path);
        }
    };
    for (std::int64_t ms = fromMs; ms < toMs; ms += stepMs) {
        hourOf(ms);
    }
    if (toMs > fromMs) {
        hourOf(toMs - 1);
    }
    return paths;
}

KeptStretch readKeptSound(const std::string& folder, const platform::LocalZone& zone,
                          std::int64_t fromMs, std::int64_t toMs) {
    KeptStretch stretch;
    stretch.fromMs = fromMs;
    std::vector<float>& out = stretch.samples;
    for (const std::string& path : keptSoundPaths(folder, zone, fromMs, toMs)) {
        KeptSoundReader file(path);
        if (file.endMs() <= fromMs || file.startMs() >= toMs) {
            continue;
        }
        const int rate = file.sampleRate();
        if (stretch.sampleRate == 0) {
            stretch.sampleRate = rate;
            out.assign(static_cast<std::size_t>(
                           std::llround(static_cast<double>(toMs - fromMs) * rate / 1000)),
                       0.0F);
        } else if (rate != stretch.sampleRate) {
            throw KeptSoundError("the kept sound of " + platform::shownText(path) + " is of " +
                                 std::to_string(rate) + " Hz, that before it of " +
                                 std::to_string(stretch.sampleRate) + " Hz");
        }
        // The stretch's sample i and the file's sample k lie at the same time when
        // k = i + offset.
        const std::int64_t offset =
            std::llround(static_cast<double>(fromMs - file.startMs()) * rate / 1000);
        const std::int64_t first = std::max<std::int64_t>(0, -offset);
        const std::int64_t last =
            std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), file.frames() - offset);
        if (last <= first) {
            continue;
        }
        const std::size_t got = file.read(
            first + offset, std::span(out).subspan(static_cast<std::size_t>(first),
                                                   static_cast<std::size_t>(last - first)));
        stretch.keptFrames += static_cast<std::int64_t>(got);
    }
    return stretch;
}

} // namespace detect
