// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/kept_sound.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace detect {

// The evidence of an echo: its sound and its spectrogram from a second before its start to two
// seconds after it.
inline constexpr std::int64_t evidenceBeforeMs = 1000;
inline constexpr std::int64_t evidenceAfterMs = 2000;

// The kept sound of the evidence of an echo that began at startMs (ms since 1970 UT), cut from
// the hour files of the folder on demand (see readKeptSound).
KeptStretch evidenceClip(const std::string& folder, const platform::LocalZone& zone,
                         std::int64_t startMs);

// A spectrogram as a grey picture: a column of pixels for each column of the detector's
// analysis (SpectrumLayout::forRate), time running left to right, frequency upwards from the
// view's low edge to its high one, two rows of pixels for each bin. A pixel is the level of its
// bin over that bin's median over the stretch (the noise): black at 0 dB and below, white at
// whiteDb and above. The top rows are marked white in the column of `markSeconds` (the echo's
// start), unless it is negative.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // rows from the top
};
inline constexpr double whiteDb = 24;
GreyPicture spectrogramPicture(std::span<const float> samples, double sampleRate, const Band& view,
                               double markSeconds = -1);

// The band and half its width either side, as the spectrum window shows it, within the rate.
Band viewAround(const Band& band, double sampleRate);

// Writes the picture as PNG, the samples as 16-bit WAV. Throws KeptSoundError "cannot write the
// evidence "<path>": <cause>".
void writePng(const std::string& path, const GreyPicture& picture);
void writeWav(const std::string& path, std::span<const float> samples, int sampleRate);

// Both files of the evidence of an echo that began at startMs, from samples that begin
// evidenceBeforeMs before it, into the folder: <evidenceName>.wav and .png. Gives their paths.
std::vector<std::string> writeEvidence(const std::string& folder, std::int64_t startMs,
                                       std::span<const float> samples, int sampleRate,
                                       const Band& band);

} // namespace detect
