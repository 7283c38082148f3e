#include "report/echoes.h"

#include <algorithm>

namespace report {

std::vector<UtInstant> echoStarts(std::vector<UtInstant> registrations) {
    std::ranges::sort(registrations);
    std::vector<UtInstant> starts;
    for (std::size_t i = 0; i < registrations.size(); ++i) {
        if (i == 0 || registrations[i] - registrations[i - 1] > 1) {
            starts.push_back(registrations[i]);
        }
    }
    return starts;
}

} // namespace report
