// SPDX-License-Identifier: MIT
#include "ui/echo_picture.h"

#include "detect/evidence.h"
#include "ui/waterfall.h"

namespace ui {

QImage echoPicture(std::span<const float> samples, double sampleRate, const detect::Band& band,
                   QSize size, bool night) {
    if (samples.empty() || sampleRate <= 0 || size.isEmpty()) {
        return {};
    }
    const detect::GreyPicture levels =
        detect::spectrogramPicture(samples, sampleRate, detect::viewAround(band, sampleRate));
    if (levels.width == 0 || levels.height == 0) {
        return {};
    }
    // Shrunk as levels, so that a pixel is the mean of those it stands for: the noise of a single
    // bin scatters by several dB and would speckle it.
    const QImage grey = QImage(levels.pixels.data(), levels.width, levels.height, levels.width,
                               QImage::Format_Grayscale8)
                            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const auto overNoiseDb = static_cast<float>(row[x] * detect::whiteDb / 255);
            picture.setPixel(x, y, Waterfall::rampColour(overNoiseDb, night));
        }
    }
    return picture;
}

} // namespace ui
