#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace report {

// An instant as whole seconds since 1970-01-01 00:00:00 UT.
using UtInstant = std::int64_t;

inline constexpr UtInstant secondsPerHour = 3600;

// The instant whose UT calendar fields these are (milliseconds ignored).
UtInstant utInstant(const platform::LocalTime& utFields);
// The UT calendar fields of the instant.
platform::LocalTime utFields(UtInstant instant);

} // namespace report
