// SPDX-License-Identifier: MIT
#include "detect/evidence.h"

#include "detect/columns.h"
#include "detect/errors.h"
#include "detect/short_time_fft.h"
#include "platform/observation_files.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <sndfile.h>

namespace detect {
namespace {

constexpr int rowsPerBin = 2;
constexpr int markRows = 4;

[[noreturn]] void fail(const std::string& path, const std::string& cause) {
    throw KeptSoundError("cannot write the evidence \"" + platform::shownText(path) +
                         "\": " + cause);
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

} // namespace

KeptStretch evidenceClip(const std::string& folder, const platform::LocalZone& zone,
                         std::int64_t startMs) {
    return readKeptSound(folder, zone, startMs - evidenceBeforeMs, startMs + evidenceAfterMs);
}

Band viewAround(const Band& band, double sampleRate) {
    const double half = (band.highHz - band.lowHz) / 2;
    return {std::max(0.0, band.lowHz - half), std::min(sampleRate / 2, band.highHz + half)};
}

GreyPicture spectrogramPicture(std::span<const float> samples, double sampleRate, const Band& view,
                               double markSeconds) {
    const SpectrumLayout layout = SpectrumLayout::forRate(sampleRate);
    const std::size_t low = layout.binOf(view.lowHz);
    const std::size_t high = std::max(layout.binOf(view.highHz), low);
    const std::size_t bins = high - low + 1;
    std::vector<std::vector<float>> columns; // levels in dB, bin by bin from low
    std::vector<double> times;
    Spectrogram spectrogram(layout);
    spectrogram.feed(samples, [&](const Spectrum& spectrum) {
        std::vector<float>& column = columns.emplace_back(bins);
        for (std::size_t b = 0; b < bins; ++b) {
            column[b] = 10 * std::log10(spectrum.power[low + b] + 1e-20F);
        }
        times.push_back(spectrum.seconds);
    });
    GreyPicture picture;
    picture.width = static_cast<int>(columns.size());
    picture.height = static_cast<int>(bins) * rowsPerBin;
    picture.pixels.assign(
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    if (columns.empty()) {
        return picture;
    }
    std::vector<float> across(columns.size());
    for (std::size_t b = 0; b < bins; ++b) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            across[c] = columns[c][b];
        }
        std::nth_element(across.begin(),
                         across.begin() + static_cast<std::ptrdiff_t>(across.size() / 2),
                         across.end());
        const float noise = across[across.size() / 2];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double over = std::clamp((columns[c][b] - noise) / whiteDb, 0.0, 1.0);
            const auto grey = static_cast<std::uint8_t>(std::lround(over * 255));
            for (int r = 0; r < rowsPerBin; ++r) {
                const auto row = static_cast<std::size_t>(picture.height - 1) - b * rowsPerBin -
                                 static_cast<std::size_t>(r);
                picture.pixels[row * static_cast<std::size_t>(picture.width) + c] = grey;
            }
        }
    }
    if (markSeconds >= 0) {
        const auto nearest = std::ranges::min_element(
            times, {}, [&](double t) { return std::abs(t - markSeconds); });
        const auto column = static_cast<std::size_t>(nearest - times.begin());
        for (std::size_t r = 0; r < markRows && r < static_cast<std::size_t>(picture.height); ++r) {
            picture.pixels[r * static_cast<std::size_t>(picture.width) + column] = 255;
        }
    }
    return picture;
}

void writePng(const std::string& path, const GreyPicture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fail(path, std::strerror(errno));
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        fail(path, "out of memory");
    }
    // libpng reports its failures by a long jump back here.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        fail(path, "the picture could not be written");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.pixels.data() + static_cast<std::size_t>(y) *
                                                       static_cast<std::size_t>(picture.width));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(file) == 0;
    const int error = errno;
    if (std::fclose(file) != 0 || !flushed) {
        std::remove(path.c_str());
        fail(path, std::strerror(flushed ? errno : error));
    }
}

void writeWav(const std::string& path, std::span<const float> samples, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        fail(path, sf_strerror(nullptr));
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool whole = sf_writef_float(file, samples.data(), count) == count;
    const std::string cause = sf_strerror(file);
    if (sf_close(file) != 0 || !whole) {
        std::remove(path.c_str());
        fail(path, cause);
    }
}

std::vector<std::string> writeEvidence(const std::string& folder, std::int64_t startMs,
                                       std::span<const float> samples, int sampleRate,
                                       const Band& band) {
    const std::string name = platform::evidenceName(startMs);
    const std::string wav = pathIn(folder, name + ".wav");
    const std::string png = pathIn(folder, name + ".png");
    writeWav(wav, samples, sampleRate);
    writePng(png, spectrogramPicture(samples, sampleRate, viewAround(band, sampleRate),
                                     static_cast<double>(evidenceBeforeMs) / 1000));
    return {wav, png};
}

} // namespace detect
