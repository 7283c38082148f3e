// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace detect {

// What an echo's tone did, measured on the columns around it: the line of its frequency against
// time through the strongest bin of each column of its first part (each weighted by how far it
// stood over that bin's noise before the echo), and whether a tone already stood at its
// frequency before it (an aircraft's reflection sweeping through, not an echo). A steady tone
// (the beacon's direct wave, a carrier) stands no higher during the echo than before it and
// draws nothing. Keeps the last columns of the bins from `from` to `to` (upper one past).
class ToneMeter {
public:
    // How much of an echo the line is drawn over, from its start, in seconds: a head echo lasts
    // less, and a trail's tone stands still.
    static constexpr double partSeconds = 0.5;
    // Before an echo: how long a tone must have stood at its frequency, of how long looked at,
    // to make it one that was already there.
    static constexpr double beforeSeconds = 2;
    static constexpr double beforeShare = 0.5;

    struct Tone {
        double peakHz = 0; // the line's at its columns' weighted middle, else as given
        std::optional<double> driftHzPerSecond;
        bool stoodBefore = false;
    };

    ToneMeter(const SpectrumLayout& layout, std::size_t from, std::size_t to, double keptSeconds);

    void take(const Spectrum& column);
    // The tone of the echo from startSeconds for `seconds` whose strongest moment the detector
    // found at peakHz: its line when two of its columns or more stand clear of the noise (of an
    // echo older than what is kept, what is left of it), else peakHz and no drift.
    Tone measure(double startSeconds, double seconds, double peakHz);
    // A gap: what came before it is no echo's noise any more.
    void clear();

private:
    struct Kept {
        double seconds = 0;
        std::vector<float> power;
    };
    struct Point {
        double seconds = 0;
        double hz = 0;
        double weight = 0;
    };

    const Kept& kept(std::size_t age) const;
    void learnFloor(double startSeconds);
    // The strongest bin of the column within reachHz of nearHz, over its noise.
    Point strongest(const Kept& column, double nearHz, double reachHz) const;
    void collect(double startSeconds, double endSeconds);
    bool stoodBefore(double startSeconds, double hz) const;

    SpectrumLayout layout_;
    std::size_t from_, to_;
    std::vector<Kept> ring_;
    std::size_t next_ = 0, count_ = 0;
    std::vector<float> floor_, values_;
    std::vector<Point> points_;
    std::vector<std::size_t> order_; // ages of the columns looked at, oldest first
};

} // namespace detect
