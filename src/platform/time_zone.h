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

} // namespace platform
