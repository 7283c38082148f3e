// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace detect {

// A frequency or a rate as the messages give it: "143050000 Hz", "0.5 Hz", never "1.44e+08 Hz".
std::string hzText(double hz);

} // namespace detect
