// SPDX-License-Identifier: MIT
#include "sky/activity.h"

#include "sky/astronomy.h"

namespace sky {

std::vector<ActiveShower> activeShowers(const ShowerTable& table, platform::UtInstant from,
                                        platform::UtInstant to) {
    // The stretches asked for are days and months, the Sun's path over them short of a full
    // turn: a shower is active in the stretch when its activity holds either end or the
    // stretch holds its activity's beginning.
    const double first = solarLongitude(from);
    const double last = solarLongitude(to - 1);
    std::vector<ActiveShower> active;
    for (const Shower& shower : table) {
        if (!isActiveAt(shower, first) && !isActiveAt(shower, last) &&
            !inLongitudes(first, last, shower.beginLongitude)) {
            continue;
        }
        const platform::UtInstant peak =
            instantOfSolarLongitude(shower.peakLongitude, from + (to - from) / 2);
        active.push_back({shower, peak, peak >= from && peak < to});
    }
    return active;
}

} // namespace sky
