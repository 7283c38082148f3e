// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, a date and time that exist on the calendar.
std::optional<platform::LocalTime> localDateTime(std::string_view text);

// "UT+2", "UT-3:30", "UT".
std::string offsetText(int offsetSeconds);

} // namespace report
