#include "core/observation_logs.h"

#include "platform/clock_text.h"
#include "platform/file_append.h"
#include "platform/integer_text.h"

namespace core {
namespace {

std::string dateName(const char* prefix, const platform::LocalTime& date, const char* between,
                     const char* extension = ".vx.log") {
    using platform::integerText;
    return prefix + integerText(date.year) + between + integerText(date.month) + between +
           integerText(date.day) + extension;
}

} // namespace

void appendLine(const std::string& line, const std::string& fileName) {
    platform::appendToFile(fileName, line + "\r\n");
}

std::string registrationLogName(const platform::LocalTime& date) {
    return dateName("Log", date, "_");
}

std::string samplingLogName(const platform::LocalTime& date) {
    return dateName("", date, "");
}

std::string daySummaryName(const platform::LocalTime& date) {
    return dateName("DayLog", date, "_");
}

std::string journalName(const platform::LocalTime& date) {
    return dateName("Journal", date, "_", ".csv");
}

// The date is read once: a summary begun a moment before midnight goes whole into one file.
void writeDayLog(const Tally& tally) {
    const std::string fileName = daySummaryName(platform::clock().now());
    for (std::int32_t i = 0; i <= tally.curSlot; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        appendLine(platform::clockText(tally.slotTimes[slot]) + " " +
                       platform::integerText(tally.slotHits[slot]),
                   fileName);
    }
}

} // namespace core
