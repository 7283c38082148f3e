#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace report {

// Exactly `width` digits at text[at...].
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t width);
// YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, a date and time that exist on the calendar.
std::optional<platform::LocalTime> localDateTime(std::string_view text);

} // namespace report
