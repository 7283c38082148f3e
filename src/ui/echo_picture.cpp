// SPDX-License-Identifier: MIT
#include "ui/echo_picture.h"

#include "detect/short_time_fft.h"
#include "ui/waterfall.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

QImage echoPicture(std::span<const float> samples, double sampleRate, const detect::Band& band,
                   QSize size, bool night) {
    if (samples.empty() || sampleRate <= 0 || size.isEmpty()) {
        return {};
    }
    detect::SpectrumLayout layout = detect::SpectrumLayout::forRate(sampleRate);
    layout.hop = std::max<std::size_t>(1, samples.size() / static_cast<std::size_t>(size.width()));
    detect::Spectrogram spectrogram(layout);
    // The level (dB) of each pixel row's frequency in each column.
    const double half = (band.highHz - band.lowHz) / 2;
    const double lowHz = std::max(0.0, band.lowHz - half);
    const double highHz = std::min(sampleRate / 2, band.highHz + half);
    const int rows = size.height();
    std::vector<std::size_t> bins(static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        bins[static_cast<std::size_t>(y)] =
            layout.binOf(highHz - (highHz - lowHz) * (y + 0.5) / rows);
    }
    std::vector<std::vector<float>> power;
    spectrogram.feed(samples, [&](const detect::Spectrum& spectrum) {
        std::vector<float>& column = power.emplace_back(bins.size());
        for (std::size_t y = 0; y < bins.size(); ++y) {
            column[y] = spectrum.power[bins[y]];
        }
    });
    // Each pixel the mean power of its column and the two beside it: a single bin of noise
    // scatters by several dB, which would speckle the picture.
    std::vector<std::vector<float>> columns(power.size(), std::vector<float>(bins.size()));
    for (std::size_t x = 0; x < power.size(); ++x) {
        const std::size_t from = x == 0 ? 0 : x - 1;
        const std::size_t to = std::min(power.size(), x + 2);
        for (std::size_t y = 0; y < bins.size(); ++y) {
            float sum = 0;
            for (std::size_t c = from; c < to; ++c) {
                sum += power[c][y];
            }
            columns[x][y] =
                10.0F * std::log10(std::max(sum / static_cast<float>(to - from), 1e-20F));
        }
    }
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Waterfall::rampColour(0, night));
    if (columns.empty()) {
        return picture;
    }
    for (std::size_t y = 0; y < bins.size(); ++y) {
        std::vector<float> row(columns.size());
        for (std::size_t x = 0; x < columns.size(); ++x) {
            row[x] = columns[x][y];
        }
        std::nth_element(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(row.size() / 2),
                         row.end());
        const float noise = row[row.size() / 2];
        // The window's start lies fftSize samples before its column: the picture stretches the
        // columns over its width.
        for (int x = 0; x < size.width(); ++x) {
            const std::size_t column =
                std::min(columns.size() - 1, static_cast<std::size_t>(x) * columns.size() /
                                                 static_cast<std::size_t>(size.width()));
            picture.setPixel(x, static_cast<int>(y),
                             Waterfall::rampColour(columns[column][y] - noise, night));
        }
    }
    return picture;
}

} // namespace ui
