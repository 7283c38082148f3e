#include "report/gap_rule.h"

namespace report {

std::vector<UtInterval> registrationStretches(const SecondSet& registrations, int maxGapMinutes) {
    std::vector<UtInterval> stretches;
    registrations.forEach([&](UtInstant t) {
        if (stretches.empty() || t - (stretches.back().to - 1) > UtInstant{maxGapMinutes} * 60) {
            stretches.push_back({t, t + 1});
        } else {
            stretches.back().to = t + 1;
        }
    });
    return stretches;
}

} // namespace report
