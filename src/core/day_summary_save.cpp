// SPDX-License-Identifier: MIT
#include "core/day_summary_save.h"

#include "platform/clock.h"
#include "platform/clock_text.h"
#include "platform/file_append.h"
#include "platform/integer_text.h"
#include "platform/observation_files.h"

namespace core {

std::string daySummaryText(const Tally& tally) {
    std::string text;
    for (std::int32_t i = 0; i <= tally.curSlot; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        text += platform::clockText(tally.slotTimes[slot]) + " " +
                platform::integerText(tally.slotHits[slot]) + "\r\n";
    }
    return text;
}

// The run's earlier summary is found where the last save put it; if the file no longer holds it
// there (another program rewrote the file), nothing of the file is dropped and the summary goes
// after it, as an append would put it.
void SavedDaySummary::save(const Tally& tally) {
    const std::string fileName = platform::daySummaryName(platform::clock().now());
    const std::string summary = daySummaryText(tally);
    const std::string old = platform::readWholeFile(fileName);
    std::size_t offset = old.size();
    std::size_t replaced = 0;
    if (fileName == fileName_ && offset_ <= old.size() &&
        old.compare(offset_, written_.size(), written_) == 0) {
        offset = offset_;
        replaced = written_.size();
    }
    platform::replaceWholeFile(fileName,
                               old.substr(0, offset) + summary + old.substr(offset + replaced));
    fileName_ = fileName;
    offset_ = offset;
    written_ = summary;
}

bool SavedDaySummary::savedToday() const {
    return !fileName_.empty() && fileName_ == platform::daySummaryName(platform::clock().now());
}

void writeDaySummaryTo(const Tally& tally, const std::string& path) {
    platform::replaceWholeFile(path, daySummaryText(tally));
}

} // namespace core
