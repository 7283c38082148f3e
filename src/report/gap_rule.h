#pragma once

#include "report/month_counts.h"

#include <vector>

namespace report {

// For days without a journal: the stretches of registrations no more than that many minutes
// apart, one after the other, from the first to the last registration of each (its end one
// second after the last). Takes the instants in any order.
std::vector<UtInterval> registrationStretches(std::vector<UtInstant> registrations,
                                              int maxGapMinutes);

} // namespace report
