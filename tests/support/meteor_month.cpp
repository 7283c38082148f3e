// SPDX-License-Identifier: MIT
#include "support/meteor_month.h"

#include "core/journal_rows.h"
#include "core/review_file.h"
#include "platform/observation_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

constexpr platform::UtInstant day = 24 * platform::secondsPerHour;

platform::LocalTime fieldsAt(std::int64_t milliseconds) {
    platform::LocalTime t = platform::utFields(milliseconds / 1000);
    t.millisecond = static_cast<int>(milliseconds % 1000);
    return t;
}

std::string clockText(const platform::LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

core::JournalRow row(std::int64_t milliseconds, core::JournalEvent event) {
    const platform::LocalTime t = fieldsAt(milliseconds);
    core::JournalRow journal{.utc = t, .local = clockText(t), .event = event};
    if (event == core::JournalEvent::echo) {
        journal.holdMilliseconds = 500;
        journal.registrations = 5;
    }
    return journal;
}

std::ofstream created(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    return file;
}

} // namespace

double MeteorMonth::sporadicRate(int utHour) const {
    return sporadicMean * (1 + 0.5 * std::cos(2 * std::numbers::pi * (utHour - 6) / 24.0));
}

double MeteorMonth::showerRate(platform::UtInstant instant) const {
    const double hours = static_cast<double>(instant - peak) / platform::secondsPerHour;
    return peakRate * std::exp2(-(hours / peakHours) * (hours / peakHours));
}

bool MeteorMonth::listened(platform::UtInstant instant) const {
    const platform::UtInstant start = instant - (instant - firstDay) % day;
    if (start + day > peak - day && start < peak + day) {
        return true;
    }
    // A fixed pattern of its own, apart from the echoes' draws.
    std::mt19937 pattern(seed + static_cast<unsigned>((instant - firstDay) / day));
    return std::uniform_real_distribution<double>(0, 1)(pattern) >= missedDays;
}

void writeMeteorMonth(const std::string& folder, const MeteorMonth& month) {
    std::mt19937 draws(month.seed);
    // The verdicts from draws of their own, so that the echoes are the same reviewed or not.
    std::mt19937 verdictDraws(month.seed + 1);
    std::uniform_real_distribution<double> share(0, 1);
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (int d = 0; d < month.days; ++d) {
        const platform::UtInstant start = month.firstDay + d * day;
        if (!month.listened(start)) {
            continue;
        }
        const platform::LocalTime date = platform::utFields(start);
        std::ofstream journal = created(prefix + platform::journalName(date));
        std::ofstream detections = created(prefix + platform::detectionsFileName(date));
        journal << platform::journalHeader << "\r\n";
        detections << platform::detectionsHeader << "\r\n";
        const std::int64_t first = start * 1000;
        const bool reviewed = d >= month.days - month.reviewedDays;
        std::vector<core::ReviewRow> verdicts;
        journal << core::journalRowText(row(first, core::JournalEvent::start)) << "\r\n";
        for (int hour = 0; hour < 24; ++hour) {
            const platform::UtInstant from = start + hour * platform::secondsPerHour;
            const double rate =
                month.sporadicRate(hour) + month.showerRate(from + platform::secondsPerHour / 2);
            const int echoes = std::poisson_distribution<int>(rate)(draws);
            const int falses = std::poisson_distribution<int>(2)(draws);
            std::vector<std::int64_t> hand;
            std::vector<std::int64_t> machine;
            for (int i = 0; i < echoes; ++i) {
                // Away from the hour's ends by a little, so that no echo crosses into the next.
                const auto at =
                    from * 1000 + 1000 + static_cast<std::int64_t>(share(draws) * 3.5e6);
                hand.push_back(at);
                const bool found = share(draws) < 0.9;
                if (found) {
                    machine.push_back(at + 300);
                }
                const bool real = share(verdictDraws) < 0.9;
                if (reviewed) {
                    verdicts.push_back({at,
                                        found ? core::ReviewSource::both : core::ReviewSource::hand,
                                        real ? core::Verdict::echo : core::Verdict::notEcho});
                }
            }
            for (int i = 0; i < falses; ++i) {
                machine.push_back(from * 1000 + 1000 +
                                  static_cast<std::int64_t>(share(draws) * 3.5e6));
            }
            std::sort(hand.begin(), hand.end());
            std::sort(machine.begin(), machine.end());
            // The program's row of each minute it listens, the echoes between them.
            std::vector<std::pair<std::int64_t, core::JournalEvent>> rows;
            for (int minute = hour == 0 ? 1 : 0; minute < 60; ++minute) {
                rows.emplace_back(from * 1000 + minute * 60'000, core::JournalEvent::alive);
            }
            for (const std::int64_t at : hand) {
                rows.emplace_back(at, core::JournalEvent::echo);
            }
            std::sort(rows.begin(), rows.end());
            for (const auto& [at, event] : rows) {
                journal << core::journalRowText(row(at, event)) << "\r\n";
            }
            for (const std::int64_t at : machine) {
                const platform::LocalTime t = fieldsAt(at);
                detections << core::utcText(t) << ',' << clockText(t) << ",0.400,1000,12.0\r\n";
            }
        }
        journal << core::journalRowText(row(first + day * 1000 - 1, core::JournalEvent::stop))
                << "\r\n";
        if (reviewed) {
            core::writeReviewFile(core::reviewFilePath(folder, date), std::move(verdicts));
        }
    }
}

} // namespace testsupport
