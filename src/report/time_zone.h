#pragma once

#include "platform/time_zone.h"
#include "report/ut_time.h"

#include <string>

namespace report {

// The report reads its logs in the platform's local zone.
using platform::LocalKind;
using platform::LocalZone;
using platform::UtConversion;
using platform::ZoneDay;

// "UT+2", "UT-3:30", "UT".
std::string offsetText(int offsetSeconds);

} // namespace report
