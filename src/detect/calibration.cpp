// SPDX-License-Identifier: MIT
#include "detect/calibration.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

constexpr std::size_t fewestTones = 10;
constexpr double widenHz = 50;

} // namespace

std::vector<bool> matchedDetections(const std::vector<std::int64_t>& labels,
                                    const std::vector<TimedDetection>& detections) {
    std::vector<bool> matched(detections.size(), false);
    std::size_t from = 0; // the first detection that may still lie within reach
    for (const std::int64_t label : labels) {
        while (from < detections.size() && detections[from].startMs < label - matchMs) {
            ++from;
        }
        std::optional<std::size_t> nearest;
        for (std::size_t d = from;
             d < detections.size() && detections[d].startMs <= label + matchMs; ++d) {
            if (!matched[d] && (!nearest || std::abs(detections[d].startMs - label) <
                                                std::abs(detections[*nearest].startMs - label))) {
                nearest = d;
            }
        }
        if (nearest) {
            matched[*nearest] = true;
        }
    }
    return matched;
}

Agreement agreementAt(double thresholdDb, const std::vector<std::int64_t>& labels,
                      const std::vector<TimedDetection>& lowest, double hours) {
    std::vector<TimedDetection> passing;
    std::ranges::copy_if(lowest, std::back_inserter(passing), [&](const TimedDetection& d) {
        return d.detection.countsToDb >= thresholdDb;
    });
    const std::vector<bool> matched = matchedDetections(labels, passing);
    return {thresholdDb, labels.size(), static_cast<std::size_t>(std::ranges::count(matched, true)),
            passing.size(), hours};
}

Agreement bestThreshold(const std::vector<std::int64_t>& labels,
                        const std::vector<TimedDetection>& lowest, double hours) {
    Agreement best = agreementAt(lowestCalibrationDb, labels, lowest, hours);
    const auto steps = static_cast<int>(
        std::lround((highestCalibrationDb - lowestCalibrationDb) / calibrationStepDb));
    for (int step = 1; step <= steps; ++step) {
        const Agreement at =
            agreementAt(lowestCalibrationDb + step * calibrationStepDb, labels, lowest, hours);
        if (at.score() > best.score()) {
            best = at;
        }
    }
    return best;
}

std::optional<Band> bandOfTones(const std::vector<std::int64_t>& labels,
                                const std::vector<TimedDetection>& detections, double sampleRate) {
    const std::vector<bool> matched = matchedDetections(labels, detections);
    std::vector<double> tones;
    for (std::size_t d = 0; d < detections.size(); ++d) {
        if (matched[d]) {
            tones.push_back(detections[d].detection.peakHz);
        }
    }
    if (tones.size() < fewestTones) {
        return std::nullopt;
    }
    std::ranges::sort(tones);
    const auto at = [&](double share) {
        return tones[static_cast<std::size_t>(
            std::lround(share * static_cast<double>(tones.size() - 1)))];
    };
    // Whole tens of hertz, as an observer would write them.
    const double low = std::floor(std::max(0.0, at(0.025) - widenHz) / 10) * 10;
    const double high = std::ceil(std::min(sampleRate / 2 - 10, at(0.975) + widenHz) / 10) * 10;
    return Band{low, std::max(high, low + 100)};
}

} // namespace detect
