// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"

#include <QImage>
#include <span>

namespace ui {

// The small spectrogram of an echo's clip: time left to right over the whole clip, frequency
// upwards over the band and half a band either side, each pixel's level over the noise of its
// frequency (the clip's median there) in the spectrum window's colours, the night's by night.
// A clip without samples gives a null picture.
QImage echoPicture(std::span<const float> samples, double sampleRate, const detect::Band& band,
                   QSize size, bool night);

} // namespace ui
