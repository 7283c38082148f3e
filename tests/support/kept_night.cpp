// SPDX-License-Identifier: MIT
#include "support/kept_night.h"

#include "core/journal_rows.h"
#include "detect/detections_file.h"
#include "detect/kept_sound_file.h"
#include "platform/locale_values.h"
#include "platform/observation_files.h"
#include "platform/time_zone.h"
#include "platform/ut_time.h"
#include "support/echo_signal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace testsupport {
namespace {

constexpr int keptRate = 11025;
constexpr std::int64_t apartMs = 10'000;

std::string inFolder(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

KeptNight writeKeptNight(const std::string& folder, const platform::LocalTime& date, int echoes) {
    const platform::LocalZone zone("");
    platform::LocalTime evening = date;
    evening.hour = 20;
    evening.minute = evening.second = evening.millisecond = 0;
    const std::int64_t startMs = zone.toUt(evening).instant * 1000;
    KeptNight night;
    EchoSignal signal(keptRate, 0.01, 11);
    std::ofstream journal(inFolder(folder, platform::journalName(date)), std::ios::binary);
    journal << platform::journalHeader << "\r\n";
    const auto row = [&](std::int64_t ms, core::JournalEvent event, std::int64_t holdMs) {
        const platform::LocalTime local = zone.toLocal(ms / 1000);
        platform::LocalTime utc = platform::utFields(ms / 1000);
        utc.millisecond = static_cast<int>(ms % 1000);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.hour, local.minute,
                      local.second);
        journal << core::journalRowText(
                       {utc, clock, event, holdMs, event == core::JournalEvent::echo ? 5 : 0})
                << "\r\n";
    };
    row(startMs, core::JournalEvent::start, 0);
    const detect::DetectionsFile detections(folder, zone, platform::LocaleValues{});
    for (int i = 0; i < echoes; ++i) {
        const std::int64_t at = startMs + 2000 + i * apartMs;
        signal.add(ToneEcho{static_cast<double>(at - startMs) / 1000, 1000, 20, 0.2});
        if (i % 3 != 2) {
            night.handMs.push_back(at);
            row(at, core::JournalEvent::echo, 400);
        }
        if (i % 3 != 1) {
            night.machineMs.push_back(at + 300);
            detections.write(
                startMs,
                detect::Detection{static_cast<double>(at + 300 - startMs) / 1000, 0.4, 1000, 20});
        }
    }
    const std::int64_t endMs = startMs + 2000 + (echoes - 1) * apartMs + 5000;
    row(endMs, core::JournalEvent::stop, 0);
    // The sound, a second at a time, into the file of each local hour.
    std::unique_ptr<detect::KeptSoundWriter> writer;
    int hour = -1;
    std::vector<float> second(keptRate);
    for (std::int64_t ms = startMs; ms < endMs; ms += 1000) {
        const platform::LocalTime local = zone.toLocal(ms / 1000);
        if (local.hour != hour) {
            if (writer) {
                writer->close();
            }
            hour = local.hour;
            writer = std::make_unique<detect::KeptSoundWriter>(
                inFolder(folder, platform::soundFileName(local)), keptRate, ms);
        }
        signal.render(second);
        writer->write(second);
    }
    if (writer) {
        writer->close();
    }
    return night;
}

} // namespace testsupport
