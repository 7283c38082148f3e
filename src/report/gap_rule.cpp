#include "report/gap_rule.h"

#include <algorithm>

namespace report {

std::vector<UtInterval> registrationStretches(std::vector<UtInstant> registrations,
                                              int maxGapMinutes) {
    std::ranges::sort(registrations);
    std::vector<UtInterval> stretches;
    for (std::size_t i = 0; i < registrations.size(); ++i) {
        const UtInstant t = registrations[i];
        if (i == 0 || t - registrations[i - 1] > UtInstant{maxGapMinutes} * 60) {
            stretches.push_back({t, t + 1});
        } else {
            stretches.back().to = t + 1;
        }
    }
    return stretches;
}

} // namespace report
