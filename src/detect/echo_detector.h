#pragma once

#include "detect/columns.h"
#include "detect/detection.h"
#include "detect/detector_settings.h"
#include "detect/noise_floor.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace detect {

// Turns spectrogram columns into echoes by the rules of DetectorSettings. One echo at a time:
// echoes of one transmitter share its tone.
class EchoDetector {
public:
    // Throws BandError when the band does not fit below half the layout's sample rate.
    EchoDetector(const SpectrumLayout& layout, const DetectorSettings& settings);

    // Takes the next column; gives the echo that ended with it, if one did.
    std::optional<Detection> take(const Spectrum& column);
    // The audio stops (the stream's end, or a gap): an echo in progress ends where it was last
    // seen, and what came before no longer counts for the rise of the next one.
    std::optional<Detection> interrupt();

private:
    struct Column {
        double seconds = 0;
        bool counts = false;       // false while learning the floor, or for a click
        std::vector<float> power;  // this column's, per bin of the range
        std::vector<float> excess; // the averaged power over the floor, dB
    };

    const Column& past(std::size_t age) const;
    void average(Column& column);
    float neighbourMax(const Column& column, std::size_t bin, std::size_t* where = nullptr) const;
    bool roseFast(std::size_t bin) const;
    void start(std::size_t bin);
    void peak(const Column& column);
    void follow(const Column& column);
    std::optional<Detection> end();

    SpectrumLayout layout_;
    DetectorSettings settings_;
    std::size_t first_ = 0;                 // the range's first bin of the spectrum
    std::size_t bandFrom_ = 0, bandTo_ = 0; // the band within the range, upper one past
    std::size_t neighbours_ = 1;            // bins either side of an echo's tone
    std::size_t windowColumns_ = 4;         // columns that one window overlaps
    std::size_t longColumns_ = 1, shortColumns_ = 1;
    std::size_t holdColumns_ = 0;
    std::size_t maxColumns_ = 0;
    float startLevel_ = 0, endLevel_ = 0, riseLevel_ = 0, clickLevel_ = 0;
    double shortWeight_ = 1; // the short average's weight against the long one
    double snrOffset_ = 0;   // a tone's SNR in 50 Hz over its share of a bin's power, dB

    std::optional<NoiseFloor> floor_; // sized once the range is known
    std::vector<float> sorted_;
    std::vector<double> longSum_, shortSum_; // of each bin's power over the last columns
    std::vector<Column> history_;            // a ring; newest at next_ - 1
    std::size_t next_ = 0;
    std::size_t seen_ = 0;       // columns since the last interruption
    std::size_t sinceClick_ = 0; // columns since the last click

    bool active_ = false;
    std::size_t bin_ = 0; // the echo's tone
    std::size_t age_ = 0; // columns since the echo's first
    std::size_t sinceAbove_ = 0;
    int above_ = 0;
    double startSeconds_ = 0, lastSeconds_ = 0;
    Detection peak_;
};

} // namespace detect
