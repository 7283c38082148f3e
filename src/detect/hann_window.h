// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

namespace detect {

// A periodic Hann window of `size` samples, scaled so that its samples sum to `sum`: a tone
// centred on a bin then shows the power that `sum` gives it.
std::vector<float> hannWindow(std::size_t size, double sum);

} // namespace detect
