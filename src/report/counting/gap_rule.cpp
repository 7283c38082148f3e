#include "report/counting/gap_rule.h"

namespace report {

std::vector<UtInterval> registrationStretches(const SecondSet& registrations, int maxGapMinutes) {
    std::vector<UtInterval> stretches;
    // The seconds of a run are one apart: only a run's first can begin a stretch.
    registrations.forEachRun([&](UtInstant from, UtInstant to) {
        if (stretches.empty() || from - (stretches.back().to - 1) > UtInstant{maxGapMinutes} * 60) {
            stretches.push_back({from, to});
        } else {
            stretches.back().to = to;
        }
    });
    return stretches;
}

} // namespace report
