#pragma once

#include "report/ut_time.h"

#include <vector>

namespace report {

// The first registration of each echo, in time order. Registrations at most one second apart,
// one after the other, belong to one echo, however long the chain; a gap of two seconds or
// more starts the next. The log holds whole seconds, so "one second apart" covers anything
// from a few milliseconds to just under two seconds. Takes the instants in any order.
std::vector<UtInstant> echoStarts(std::vector<UtInstant> registrations);

} // namespace report
