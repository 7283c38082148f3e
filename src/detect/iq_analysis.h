// SPDX-License-Identifier: MIT
#pragma once

#include "detect/analysis.h"
#include "detect/band_history.h"
#include "detect/beacon_spectrogram.h"
#include "detect/down_converter.h"
#include "detect/echo_detector.h"
#include "detect/tone_meter.h"

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace detect {

// The beacon an observer listens to unless told otherwise: the space radar in the south of
// France whose echoes most of Europe's stations count, in Hz.
inline constexpr double defaultBeaconHz = 143050000;

// Where the radio listens: the frequency at the IQ's 0 Hz and the beacon's, in Hz.
struct BeaconTuning {
    double centreHz = 0;
    double beaconHz = defaultBeaconHz;
};

// IQ in, echoes out: the beacon brought down (DownConverter), its band's spectrogram
// (BeaconSpectrogram) and the detector of audio on it, in constant memory. The detector's band
// is the beacon ± dopplerLimitHz, whatever the band of the settings; their threshold holds.
// Echoes carry their Doppler shift and drift, and their tone's radio frequency as peakHz. A tone
// that stood at an echo's frequency before it began (an aircraft's reflection sweeping through)
// makes it no echo.
class IqAnalysis {
public:
    static constexpr double dopplerLimitHz = 1000;

    // Throws BandError when the rate is too low for the band or the beacon lies outside what
    // the IQ holds.
    IqAnalysis(double sampleRate, const BeaconTuning& tuning, const DetectorSettings& settings);

    // The columns' layout: bins from −complexRate/2 of Doppler up (see BeaconLayout).
    const BeaconLayout& layout() const { return spectrogram_.layout(); }
    const DownConverter& downConverter() const { return down_; }
    const BeaconTuning& tuning() const { return tuning_; }
    const DetectorSettings& settings() const { return settings_; }
    // Stream time of the next sample, in seconds from the first.
    double seconds() const;

    // Complex samples, full scale magnitude 1. The sink's columns are what the detector sees.
    void feed(std::span<const std::complex<float>> samples, AnalysisSink& sink);
    // Samples that were lost: an echo in progress ends, the sink hears of the gap, and the
    // stream's time moves on by them.
    void skip(std::uint64_t frames, AnalysisSink& sink);
    // The stream has ended: an echo in progress ends with it.
    void finish(AnalysisSink& sink);

private:
    void column(const Spectrum& column, AnalysisSink& sink);
    void hand(const Detection& echo, AnalysisSink& sink);

    BeaconTuning tuning_;
    DetectorSettings settings_;
    DownConverter down_;
    BeaconSpectrogram spectrogram_;
    EchoDetector detector_;
    ToneMeter tone_;
    BandHistory history_;
    std::vector<std::complex<float>> band_;
    std::uint64_t framesIn_ = 0;
};

} // namespace detect
