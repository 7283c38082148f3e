// SPDX-License-Identifier: MIT
#include "support/generated_night.h"

#include "core/journal_rows.h"
#include "detect/kept_sound_file.h"
#include "platform/file_append.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"
#include "support/echo_signal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace testsupport {

Night writeNight(const std::filesystem::path& folder, const NightPlan& plan) {
    Night night;
    std::mt19937_64 random(plan.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    EchoSignal signal(plan.sampleRate, 0.01, plan.seed);
    const double seconds = plan.hours * 3600;
    const auto count = static_cast<std::size_t>(plan.echoesPerHour * plan.hours);
    // Evenly apart with a little jitter, none in the first seconds the detector settles in.
    for (std::size_t i = 0; i < count; ++i) {
        const double start = 5 + (seconds - 10) * (static_cast<double>(i) + unit(random) * 0.5) /
                                     static_cast<double>(count);
        const double snr = plan.lowestDb + (plan.highestDb - plan.lowestDb) * unit(random);
        signal.add(ToneEcho{start, 800 + 400 * unit(random), snr, 0.1 + 0.3 * unit(random)});
        const std::int64_t ms = plan.startMs + std::llround(start * 1000);
        night.truth.push_back(ms);
        if (snr >= plan.weakDb || unit(random) >= plan.missedWeakShare) {
            night.hand.push_back(ms + std::llround(plan.pressLagMs));
        }
    }
    const auto falseOnes = static_cast<std::size_t>(
        std::lround(plan.falseShare * static_cast<double>(night.hand.size())));
    for (std::size_t i = 0; i < falseOnes; ++i) {
        night.hand.push_back(plan.startMs +
                             std::llround((5 + (seconds - 10) * unit(random)) * 1000));
    }
    std::ranges::sort(night.hand);
    // An hour a file, named by UT.
    std::vector<float> samples;
    for (double from = 0; from < seconds; from += 3600) {
        const double length = std::min(3600.0, seconds - from);
        samples.resize(static_cast<std::size_t>(length * plan.sampleRate));
        // In short blocks: each echo is made only over the blocks it lies in.
        for (std::size_t at = 0; at < samples.size(); at += 4096) {
            signal.render(
                std::span(samples).subspan(at, std::min<std::size_t>(4096, samples.size() - at)));
        }
        const std::int64_t startMs = plan.startMs + std::llround(from * 1000);
        detect::KeptSoundWriter file(
            (folder / platform::soundFileName(platform::utFieldsOfMs(startMs))).string(),
            plan.sampleRate, startMs);
        file.write(samples);
        file.close();
    }
    std::map<std::string, std::string> journals;
    for (const std::int64_t ms : night.hand) {
        const platform::LocalTime utc = platform::utFieldsOfMs(ms);
        char local[16];
        std::snprintf(local, sizeof local, "%02d:%02d:%02d", utc.hour, utc.minute, utc.second);
        std::string& text = journals[platform::journalName(utc)];
        text += core::journalRowText({utc, local, core::JournalEvent::echo, 400, 1}) + "\r\n";
    }
    for (const auto& [name, rows] : journals) {
        platform::appendToFile((folder / name).string(), rows,
                               std::string(platform::journalHeader) + "\r\n");
    }
    return night;
}

} // namespace testsupport
