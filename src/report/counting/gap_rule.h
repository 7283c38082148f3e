#pragma once

#include "report/counting/month_counts.h"
#include "report/reading/second_set.h"

#include <vector>

namespace report {

// For days without a journal: the stretches of registrations no more than that many minutes
// (one or more) apart, one after the other, from the first to the last registration of each
// (its end one second after the last).
std::vector<UtInterval> registrationStretches(const SecondSet& registrations, int maxGapMinutes);

} // namespace report
