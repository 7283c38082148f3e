// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/detection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace detect {

// How the detector's echoes agree with the observer's: the observer's echoes (the labels: the
// hand's, less those marked «не эхо», with the detector's marked «эхо»), how many of them a
// detection found within matchMs of its start, one detection for one label, and the detections
// that found none.
struct Agreement {
    double thresholdDb = 0;
    std::size_t labels = 0;
    std::size_t found = 0;
    std::size_t detections = 0;
    double hours = 0;

    std::size_t falseEchoes() const { return detections - found; }
    double recall() const {
        return labels == 0 ? 0 : static_cast<double>(found) / static_cast<double>(labels);
    }
    double falsePerHour() const {
        return hours <= 0 ? 0 : static_cast<double>(falseEchoes()) / hours;
    }
    // The share of the echoes of both that they agree on: 2 × found / (labels + detections).
    double score() const {
        return labels + detections == 0
                   ? 0
                   : 2.0 * static_cast<double>(found) / static_cast<double>(labels + detections);
    }
};

// A hand's press and the detector's start of one echo lie this close.
inline constexpr std::int64_t matchMs = 1000;

// A detection with its start on the clock, in milliseconds since 1970 UT.
struct TimedDetection {
    std::int64_t startMs = 0;
    Detection detection;
};

// The thresholds tried, in dB: from a level where the noise's own peaks come often to one that
// only strong echoes pass.
inline constexpr double lowestCalibrationDb = 6;
inline constexpr double highestCalibrationDb = 20;
inline constexpr double calibrationStepDb = 0.5;

// The labels matched one to one with the detections, each to the nearest free one within
// matchMs, in time order; both sorted by time. Gives, for each detection, whether it found a
// label.
std::vector<bool> matchedDetections(const std::vector<std::int64_t>& labels,
                                    const std::vector<TimedDetection>& detections);

// The agreement of the detections that still count at the threshold (Detection::countsToDb):
// what the detector gives at that threshold, from one pass at the lowest.
Agreement agreementAt(double thresholdDb, const std::vector<std::int64_t>& labels,
                      const std::vector<TimedDetection>& lowest, double hours);

// The threshold from lowestCalibrationDb to highestCalibrationDb at which the agreement scores
// best; of equal ones the lowest.
Agreement bestThreshold(const std::vector<std::int64_t>& labels,
                        const std::vector<TimedDetection>& lowest, double hours);

// The band the observer's echoes' tones lie in, as the detections that found a label give
// them: from the 2.5th to the 97.5th percentile, widened by 50 Hz either side, within the
// rate; none when fewer than 10 found a label.
std::optional<Band> bandOfTones(const std::vector<std::int64_t>& labels,
                                const std::vector<TimedDetection>& detections, double sampleRate);

} // namespace detect
