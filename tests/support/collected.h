// SPDX-License-Identifier: MIT
#pragma once

#include "detect/analysis.h"

#include <cstddef>
#include <span>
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

// What the analysis gives for `seconds` at `rate` of what render(block) writes, fed in blocks
// of blockSize samples (the last one whole), and then at its finish; into a Sink that may keep
// more than Collected does.
template <typename Sample, typename Sink = Collected, typename Analysis, typename Render>
Sink collect(Analysis& analysis, Render&& render, double rate, double seconds,
             std::size_t blockSize) {
    Sink sink;
    std::vector<Sample> block(blockSize);
    for (double done = 0; done < seconds; done += static_cast<double>(block.size()) / rate) {
        render(std::span<Sample>(block));
        analysis.feed(block, sink);
    }
    analysis.finish(sink);
    return sink;
}

} // namespace testsupport
