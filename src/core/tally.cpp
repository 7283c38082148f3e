// SPDX-License-Identifier: MIT
#include "core/tally.h"

namespace core {

Tally& programTally() {
    static Tally tally;
    return tally;
}

} // namespace core
