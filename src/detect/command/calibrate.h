// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/calibration.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace detect::command {

// A file of the kept sound and the stretch it holds.
struct KeptFile {
    std::string path;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    int sampleRate = 0;
};

// What a calibration on the kept sound of a folder found.
struct Calibration {
    std::vector<KeptFile> files;
    double hours = 0;
    // The observer's echoes within the kept sound, by their start (ms since 1970 UT): the hand's
    // less those marked «не эхо», the detector's marked «эхо».
    std::vector<std::int64_t> labels;
    std::size_t handEchoes = 0;    // the journals' echo rows within the kept sound
    std::size_t markedNotEcho = 0; // of them, left out
    std::size_t markedEcho = 0;    // the detector's echoes marked «эхо», added
    // The lines of the journals and review files that are no row.
    std::vector<std::string> refused;
    Band band;
    bool bandChosen = false; // from the echoes' tones; else the one given or set
    // The detector's echoes at the lowest threshold tried, in the band chosen.
    std::vector<TimedDetection> lowest;
    Agreement swept;     // the best threshold, from the lowest pass
    Agreement confirmed; // the detector run again at that threshold
};

// Runs the detector over the kept sound of the folder against the observer's echoes of the
// journals and review files of its dates (the local dates its files are named by): the band from
// the tones of the echoes found in a wide band (unless `band` is given; `fallback` when too few are
// found), then the threshold that agrees best. Throws KeptSoundError when the folder holds no kept
// sound or its files no observer's echo, and what reading a file throws.
Calibration calibrateFolder(const std::string& folder, const std::optional<Band>& band,
                            const Band& fallback);

// The detector over every kept file, each a stream of its own, at the threshold: its echoes in
// time order. Throws what reading a file throws.
std::vector<TimedDetection> detectKept(const std::vector<KeptFile>& files, const Band& band,
                                       double thresholdDb);

// What a calibration found, a fact a line, for standard output; and a warning, "" when none,
// when the night is too short to trust it.
std::string calibrationText(const Calibration& calibration, const Band& bandBefore,
                            double thresholdBefore);
std::string calibrationWarning(const Calibration& calibration);

// Too few echoes or hours to trust: a threshold's step changes the agreement by chance more
// than by the detector.
inline constexpr std::size_t fewestLabels = 100;
inline constexpr double fewestHours = 2;

} // namespace detect::command
