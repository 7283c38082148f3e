// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace platform {

// An instant as whole seconds since 1970-01-01 00:00:00 UT.
using UtInstant = std::int64_t;

inline constexpr UtInstant secondsPerHour = 3600;

// The instant whose UT calendar fields these are (milliseconds ignored).
UtInstant utInstant(const LocalTime& utFields);
// The UT calendar fields of the instant.
LocalTime utFields(UtInstant instant);
// The UT calendar fields of an instant in milliseconds since 1970, its milliseconds too.
LocalTime utFieldsOfMs(std::int64_t ms);
// The calendar fields of a broken-down time of the C library (milliseconds 0).
LocalTime calendarFields(const std::tm& parts);

// The UT fields of an ISO 8601 text of UT with milliseconds, "2026-12-21T18:00:03.120Z", as
// the program's files write it; none for any other text, or one of no real date and time.
std::optional<LocalTime> readUtcText(std::string_view text);

// The clock in force now, in milliseconds since 1970-01-01 00:00:00 UT; and its local time less
// UT, in milliseconds.
std::int64_t utNowMs();
std::int64_t localOffsetNowMs();

} // namespace platform
