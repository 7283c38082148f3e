// SPDX-License-Identifier: MIT
#include "core/observation_logs.h"

#include "platform/clock_text.h"
#include "platform/file_append.h"
#include "platform/integer_text.h"
#include "platform/observation_files.h"

namespace core {

void appendLine(const std::string& line, const std::string& fileName) {
    platform::appendToFile(fileName, line + "\r\n");
}

// The date is read once: a summary begun a moment before midnight goes whole into one file.
void writeDayLog(const Tally& tally) {
    const std::string fileName = platform::daySummaryName(platform::clock().now());
    for (std::int32_t i = 0; i <= tally.curSlot; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        appendLine(platform::clockText(tally.slotTimes[slot]) + " " +
                       platform::integerText(tally.slotHits[slot]),
                   fileName);
    }
}

} // namespace core
