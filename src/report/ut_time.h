#pragma once

#include "platform/ut_time.h"

// The report counts in the platform's UT instants.
namespace report {
using platform::secondsPerHour;
using platform::utFields;
using platform::UtInstant;
using platform::utInstant;
} // namespace report
