#include "report/registrations.h"

#include "report/clock_line.h"

namespace report {
namespace {

std::string where(const LogFile& log, std::size_t index) {
    return log.path + ":" + std::to_string(index + 1) + ": \"" + log.lines[index] + "\" ";
}

} // namespace

Registrations readRegistrations(const std::vector<LogFile>& logs, const LocalZone& zone,
                                const platform::LocaleValues& locale) {
    Registrations result;
    for (const LogFile& log : logs) {
        LogRegistrations read{log.date, log.path, {}};
        int repeated = 0;
        int firstOffset = 0;
        for (std::size_t i = 0; i < log.lines.size(); ++i) {
            ++result.linesRead;
            const auto time = readClockLine(log.lines[i], locale);
            if (!time) {
                result.refusals.push_back(where(log, i) + "is not a clock text");
                continue;
            }
            platform::LocalTime local = log.date;
            local.hour = time->hour;
            local.minute = time->minute;
            local.second = time->second;
            const UtConversion ut = zone.toUt(local);
            if (ut.kind == LocalKind::skipped) {
                result.refusals.push_back(
                    where(log, i) +
                    "lies in the hour skipped by the change to daylight-saving time");
                continue;
            }
            if (ut.kind == LocalKind::repeated) {
                ++repeated;
                firstOffset = ut.offsetSeconds;
            }
            read.instants.push_back(ut.instant);
        }
        if (repeated > 0) {
            result.notes.push_back(log.path + ": " + std::to_string(repeated) +
                                   (repeated == 1 ? " line lies" : " lines lie") +
                                   " in the hour repeated by the change back to standard time; "
                                   "taken at its first occurrence (" +
                                   offsetText(firstOffset) + ")");
        }
        result.logs.push_back(std::move(read));
    }
    return result;
}

} // namespace report
