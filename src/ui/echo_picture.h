// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"

#include <QImage>
#include <span>

namespace ui {

// The small spectrogram of an echo's clip: the evidence's spectrogram (detect/evidence.h), time
// left to right over the whole clip, frequency upwards over the band and half a band either
// side, each pixel's level over the noise of its frequency in the spectrum window's colours, the
// night's by night, shrunk to the size. A clip without samples gives a null picture.
QImage echoPicture(std::span<const float> samples, double sampleRate, const detect::Band& band,
                   QSize size, bool night);

} // namespace ui
