// SPDX-License-Identifier: MIT
#pragma once

#include "detect/analysis.h"

#include <cstddef>
#include <vector>

namespace testsupport {

// All that an analysis gave its sink: the echoes and the gaps in order, and how many columns.
struct Collected : detect::AnalysisSink {
    std::vector<detect::Detection> detections;
    std::vector<detect::Gap> gaps;
    std::size_t columns = 0;
    void column(const detect::Spectrum& /*column*/) override { ++columns; }
    void detection(const detect::Detection& d) override { detections.push_back(d); }
    void gap(const detect::Gap& g) override { gaps.push_back(g); }
};

} // namespace testsupport
