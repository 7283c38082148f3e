// SPDX-License-Identifier: MIT
#include "detect/sound_keeper.h"

#include "detect/errors.h"
#include "platform/observation_files.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace detect {
namespace {

// Local hours begin at a quarter hour of UT in every zone.
constexpr std::int64_t quarterMs = 15 * 60'000;
constexpr std::int64_t dayMs = 86'400'000;

std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    return value / by - (value % by < 0 ? 1 : 0);
}

} // namespace

SoundKeeper::SoundKeeper(std::string folder, const platform::LocalZone& zone, int captureRate,
                         int keepRate, int keepDays)
    : folder_(std::move(folder)), zone_(zone), keepDays_(keepDays),
      resampler_(captureRate, std::min(captureRate, keepRate)) {}

SoundKeeper::~SoundKeeper() {
    try {
        end();
    } catch (const AudioError&) {
        // Nobody is left to be told; what was written stays.
    }
}

SoundKeeper::Hour SoundKeeper::hourOf(std::int64_t ms) const {
    const platform::LocalTime local = zone_.toLocal(floorDiv(ms, 1000));
    return {local.year, local.month, local.day, local.hour};
}

void SoundKeeper::samples(std::span<const float> block, double firstMs) {
    const std::scoped_lock lock(mutex_);
    if (!on_ || stopped_) {
        return;
    }
    try {
        place(block, firstMs);
    } catch (const AudioError& e) {
        stopped_ = true;
        news_.stopped = e.what();
        file_.reset();
    }
}

void SoundKeeper::place(std::span<const float> block, double firstMs) {
    const bool goesOn = streamEndMs_ > 0 && std::abs(firstMs - streamEndMs_) <= slackMs;
    if (!goesOn) {
        // A stretch without sound inside the file's hour is silence in it; sound before the
        // file's end (the clock set back) or in another hour, a file of its own.
        if (file_ && firstMs > streamEndMs_ && firstMs < static_cast<double>(hourEndsMs_)) {
            file_->writeSilence(std::max<std::int64_t>(
                0,
                std::llround((firstMs - static_cast<double>(file_->endMs())) * keptRate() / 1000)));
        } else {
            end();
        }
        resampler_.reset();
        streamStartMs_ = firstMs;
    }
    streamEndMs_ = firstMs + static_cast<double>(block.size()) * 1000 / resampler_.inRate();
    resampled_.clear();
    const std::int64_t first = resampler_.produced();
    resampler_.feed(block, resampled_);
    write(resampled_, first);
}

void SoundKeeper::write(std::span<const float> kept, std::int64_t firstOutput) {
    const double rate = keptRate();
    for (std::size_t done = 0; done < kept.size();) {
        const auto index = firstOutput + static_cast<std::int64_t>(done);
        const double at = streamStartMs_ + static_cast<double>(index) * 1000 / rate;
        if (!file_ || at >= static_cast<double>(hourEndsMs_)) {
            end();
            begin(std::llround(at));
        }
        // The samples before the hour's end go into its file.
        const auto hourEnds = static_cast<std::int64_t>(
            std::ceil((static_cast<double>(hourEndsMs_) - streamStartMs_) * rate / 1000));
        const std::size_t now = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::max<std::int64_t>(hourEnds - index, 1)), 1,
            kept.size() - done);
        file_->write(kept.subspan(done, now));
        done += now;
    }
}

void SoundKeeper::begin(std::int64_t startMs) {
    const Hour hour = hourOf(startMs);
    const platform::LocalTime local = zone_.toLocal(floorDiv(startMs, 1000));
    std::string path;
    for (int part = 1;; ++part) {
        const std::string name = platform::soundFileName(local, part);
        path = folder_.empty() ? name : (std::filesystem::path(folder_) / name).string();
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            break;
        }
    }
    file_ = std::make_unique<KeptSoundWriter>(path, keptRate(), startMs);
    hourEndsMs_ = (floorDiv(startMs, quarterMs) + 1) * quarterMs;
    while (hourOf(hourEndsMs_) == hour) {
        hourEndsMs_ += quarterMs;
    }
    news_.begun.push_back({path, startMs});
    removeOld(startMs);
}

void SoundKeeper::end() {
    if (!file_) {
        return;
    }
    const std::unique_ptr<KeptSoundWriter> closing = std::move(file_);
    closing->close();
}

void SoundKeeper::removeOld(std::int64_t nowMs) {
    const std::filesystem::path folder = folder_.empty() ? "." : folder_;
    const std::int64_t keptFromMs = nowMs - keepDays_ * dayMs;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<platform::SoundFileHour> named =
            platform::readSoundFileName(entry->path().filename().string());
        if (!named) {
            continue;
        }
        // The hour's end, the later one of an hour the change back to standard time repeats.
        const platform::UtConversion start = zone_.toUt(named->hour);
        const platform::UtInstant last =
            start.kind == platform::LocalKind::repeated ? start.secondInstant : start.instant;
        if ((last + platform::secondsPerHour) * 1000 > keptFromMs) {
            continue;
        }
        std::error_code removal;
        std::filesystem::remove(entry->path(), removal);
        if (removal) {
            news_.notRemoved.push_back("cannot remove the kept sound \"" +
                                       platform::shownText(entry->path().string()) +
                                       "\": " + removal.message());
        }
    }
    if (error) {
        news_.notRemoved.push_back("cannot look for old kept sound in \"" +
                                   platform::shownText(folder.string()) + "\": " + error.message());
    }
}

void SoundKeeper::keep(bool on) {
    const std::scoped_lock lock(mutex_);
    if (on == on_) {
        return;
    }
    on_ = on;
    stopped_ = false;
    streamEndMs_ = 0; // the stream begins afresh
    try {
        end();
    } catch (const AudioError& e) {
        news_.stopped = e.what();
    }
}

KeepingNews SoundKeeper::take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(news_, {});
}

} // namespace detect
