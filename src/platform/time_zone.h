// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/ut_time.h"

#include <optional>
#include <string>

namespace platform {

// How a local date and time of day maps to UT in a zone with daylight-saving changes.
enum class LocalKind {
    single,   // the usual case: one instant
    repeated, // in the hour that the change back to standard time repeats: two instants
    skipped,  // in the hour that the change to daylight-saving time skips: none
};

struct UtConversion {
    LocalKind kind = LocalKind::single;
    // The instant; its first occurrence when repeated; when skipped, the time read with the
    // offset in force before the change (only good for the clock's own reading of now).
    UtInstant instant = 0;
    // Local time minus UT at that instant, in seconds.
    int offsetSeconds = 0;
    // When repeated, the second occurrence and its offset.
    UtInstant secondInstant = 0;
    int secondOffset = 0;
};

// Makes the named zone the process's local time zone for the object's life, so that the C
// library's local-time functions and the system clock read it; the empty name keeps the
// system's. The zone must be a compiled zone file (under $TZDIR or /usr/share/zoneinfo):
// the C library quietly takes an unknown name for UT, which would shift every hour.
// Throws ZoneError "unknown time zone "<name>"".
class LocalZone {
public:
    explicit LocalZone(const std::string& name);
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;
    ~LocalZone();

    UtConversion toUt(const LocalTime& local) const;
    // The local calendar fields of the instant (milliseconds 0).
    LocalTime toLocal(UtInstant instant) const;
    // The name as given, or "the system's".
    std::string description() const;

private:
    std::string name_;
    std::optional<std::string> previousTz_;
};

// The times of one local date in a zone, as LocalZone::toUt gives them, looked up once for the
// date: its offset when one holds from two days before to two days after, otherwise the two
// offsets and the instant of the change between them. Offset changes are months apart. The zone
// is the one in force while the LocalZone lives.
class ZoneDay {
public:
    ZoneDay(const LocalZone& zone, const LocalTime& date);

    // The time so many seconds after the date's midnight, 0 to 86399.
    UtConversion toUt(int secondOfDay) const {
        if (after_ == before_) {
            return {LocalKind::single, midnightAsUt_ + secondOfDay - before_, before_};
        }
        return toUtNearChange(secondOfDay);
    }

private:
    UtConversion toUtNearChange(int secondOfDay) const;

    UtInstant midnightAsUt_; // the date's midnight read as UT
    int before_;             // the offset before the change, and all day without one
    int after_;
    UtInstant change_; // the first instant of the offset after
};

} // namespace platform
