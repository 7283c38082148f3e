// SPDX-License-Identifier: MIT
#include "sky/shower.h"

namespace sky {

const Shower* findShower(const ShowerTable& table, const std::string& code) {
    for (const Shower& shower : table) {
        if (shower.code == code) {
            return &shower;
        }
    }
    return nullptr;
}

bool inLongitudes(double begin, double end, double solarLongitude) {
    if (begin <= end) {
        return solarLongitude >= begin && solarLongitude <= end;
    }
    return solarLongitude >= begin || solarLongitude <= end;
}

bool isActiveAt(const Shower& shower, double solarLongitude) {
    return inLongitudes(shower.beginLongitude, shower.endLongitude, solarLongitude);
}

std::string rateText(const ShowerRate& rate) {
    switch (rate.kind) {
    case ShowerRate::Kind::zhr:
        return std::to_string(rate.zhr);
    case ShowerRate::Kind::variable:
        return "var";
    case ShowerRate::Kind::low:
        return "low";
    case ShowerRate::Kind::medium:
        return "medium";
    case ShowerRate::Kind::high:
        return "high";
    }
    return {};
}

} // namespace sky
