// SPDX-License-Identifier: MIT
#include "detect/hertz_text.h"

#include "platform/plain_number.h"

#include <cmath>

namespace detect {

std::string hzText(double hz) {
    return (hz == std::floor(hz) && std::abs(hz) < 1e15 ? platform::fixedText(hz, 0)
                                                        : platform::shortestText(hz)) +
           " Hz";
}

} // namespace detect
