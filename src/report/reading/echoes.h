#pragma once

#include "platform/ut_time.h"
#include "report/reading/second_set.h"

namespace report {

// Calls `start(instant)` for the first registration of each echo, in time order. Registrations
// at most one second apart, one after the other, belong to one echo, however long the chain; a
// gap of two seconds or more starts the next. The log holds whole seconds, so "one second
// apart" covers anything from a few milliseconds to just under two seconds, and registrations
// in one second are one.
template <typename Start> void forEachEchoStart(const SecondSet& registrations, Start&& start) {
    registrations.forEachRun([&](platform::UtInstant from, platform::UtInstant) { start(from); });
}

} // namespace report
