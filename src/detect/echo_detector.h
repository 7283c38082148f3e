// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"
#include "detect/decay_bank.h"
#include "detect/detection.h"
#include "detect/detector_settings.h"
#include "detect/noise_floor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace detect {

// Turns spectrogram columns into echoes by the rules of DetectorSettings. One echo at a time:
// echoes of one transmitter share its tone. Echoes are found, followed and ended alike at every
// threshold, which only decides which of them are given: a lower one gives every echo a higher
// one does.
class EchoDetector {
public:
    // Throws BandError when the band does not fit below half the layout's sample rate.
    EchoDetector(const SpectrumLayout& layout, const DetectorSettings& settings);

    // Takes the next column; gives the echo that ended with it, if one did. An echo is given
    // once no later part of it can follow: up to fadeSeconds after it faded.
    std::optional<Detection> take(const Spectrum& column);
    // The audio stops (the stream's end, or a gap): an echo in progress ends where it was last
    // seen, and what came before no longer counts for the rise of the next one. Gives the echoes
    // still held back, in order.
    std::vector<Detection> interrupt();

private:
    struct Column {
        double seconds = 0;
        bool counts = false;      // false while learning the floor, or for a click
        std::vector<float> power; // per bin of the range; a click's is its floor
        std::vector<float> ratio; // the power over the floor of its time
        std::vector<float> floor; // as it stood before this column
    };
    // A bin whose mean under one of the decay bank's filters stands at or above its level.
    struct Candidate {
        std::size_t bin = 0;
        std::size_t filter = 0; // index into the bank
        double over = 0;        // the mean over the level
    };

    const Column& past(std::size_t age) const;
    // A click, or a column the front end could not hold steady.
    bool isClick(Column& column, bool steady);
    void addToSums(const Column& column);
    void filterMeans(std::size_t from, std::size_t to);
    bool reachesThreshold(std::size_t from, std::size_t to);
    double countsToDb() const;
    void search(bool mayStart);
    std::size_t onsetAge(const Candidate& candidate) const;
    std::size_t changePoint(std::size_t bin, std::size_t newest, double mean,
                            std::size_t limit) const;
    std::size_t earlierOnset(std::size_t bin, std::size_t onset) const;
    bool cameOutOfNoise(std::size_t bin, std::size_t onset) const;
    void startAt(std::size_t bin, std::size_t onset);
    void carryOn(const Column& column);
    void hold(std::size_t bin, std::size_t reach);
    void peak(const Column& column);
    Detection end();
    std::optional<Detection> settle(const Detection& part, bool counted);
    std::optional<Detection> release();

    SpectrumLayout layout_;
    DetectorSettings settings_;
    std::size_t first_ = 0;                 // the range's first bin of the spectrum
    std::size_t bandFrom_ = 0, bandTo_ = 0; // the band within the range, upper one past
    std::size_t sumFrom_ = 0, sumTo_ = 0;   // the band and an echo's wandering around it
    std::size_t neighbours_ = 1;            // bins either side of an echo's tone
    std::size_t windowColumns_ = 4;         // columns that one window overlaps
    std::size_t riseColumns_ = 0, climbColumns_ = 0;
    std::size_t holdColumns_ = 0;
    double toneHz_ = 0; // how far apart two parts of one echo may lie
    std::size_t maxColumns_ = 0;
    DecayBank bank_;
    std::vector<double> searchLevels_; // of each filter's mean over the floor, to look for one
    std::vector<double> countLevels_;  // the same at the threshold: an echo that counts
    double countDb_ = 0;               // the threshold they are of
    double floorSpread_ = 0;           // the floor's relative variance, for the levels
    std::vector<std::size_t> spans_;   // columns averaged while an echo goes on: 1, 2, 4 …
    std::vector<double> followLevels_; // of each span's average, over the floor
    float riseLevel_ = 0, clickLevel_ = 0;
    double snrOffset_ = 0; // a tone's SNR in 50 Hz over its share of a bin's power, dB

    std::optional<NoiseFloor> floor_; // sized once the range is known
    std::vector<float> sorted_;
    std::vector<std::vector<double>> sums_; // of each bin's power over the last columns, by span
    std::vector<std::vector<float>> means_; // of each bin's power over the floor, by filter
    std::vector<Column> history_;           // a ring; newest at next_ - 1
    std::vector<Candidate> candidates_;
    std::vector<std::uint8_t> held_; // bins whose floor stands still this column
    std::size_t next_ = 0;
    std::size_t seen_ = 0;       // columns since the last interruption
    std::size_t sinceClick_ = 0; // columns since the last click

    bool active_ = false;
    std::size_t bin_ = 0;      // the echo's tone now
    std::size_t startBin_ = 0; // and at its start, which it wanders around
    std::size_t age_ = 0;      // columns since the echo was found
    std::size_t sinceAbove_ = 0;
    bool counted_ = false;       // it reached the threshold
    std::vector<float> reached_; // each filter's highest mean at its tone while that is told
    double startSeconds_ = 0, lastSeconds_ = 0;
    Detection peak_;
    std::optional<Detection> pending_; // ended, and a later part may still follow
    bool pendingCounted_ = false;
};

} // namespace detect
