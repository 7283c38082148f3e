// SPDX-License-Identifier: MIT
#include "detect/down_converter.h"
#include "detect/errors.h"
#include "detect/iq_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using detect::DownConverter;

namespace {

// A complex tone of that frequency from the stream's first sample on.
std::vector<std::complex<float>> tone(double rate, double hz, std::size_t samples,
                                      double amplitude = 1) {
    std::vector<std::complex<float>> out(samples);
    for (std::size_t n = 0; n < samples; ++n) {
        const double phase =
            2 * std::numbers::pi * std::fmod(hz * static_cast<double>(n) / rate, 1);
        out[n] = std::polar(static_cast<float>(amplitude), static_cast<float>(phase));
    }
    return out;
}

struct Measured {
    double hz = 0;
    double power = 0;
};

// The output's frequency, from its turn a sample, and its mean power, past the filters' start.
Measured measure(const std::vector<std::complex<float>>& out, double rate) {
    const std::size_t from = out.size() / 4;
    std::complex<double> turn = 0;
    double power = 0;
    for (std::size_t m = from; m + 1 < out.size(); ++m) {
        turn += std::complex<double>(out[m + 1]) * std::conj(std::complex<double>(out[m]));
        power += std::norm(std::complex<double>(out[m]));
    }
    return {std::arg(turn) * rate / (2 * std::numbers::pi),
            power / static_cast<double>(out.size() - 1 - from)};
}

std::vector<std::complex<float>> convert(DownConverter& down,
                                         const std::vector<std::complex<float>>& in) {
    std::vector<std::complex<float>> out;
    // In uneven blocks, as a device gives them.
    std::size_t at = 0;
    for (std::size_t block = 1000; at < in.size(); block = block * 7 % 9001 + 500) {
        const std::size_t take = std::min(block, in.size() - at);
        down.feed(std::span(in).subspan(at, take), out);
        at += take;
    }
    return out;
}

struct ToneCase {
    double rate;
    double shiftHz;  // the beacon from the centre
    double offsetHz; // the tone from the beacon
    double gainDb;   // what comes out, of what went in
};

TEST(DownConverter, KeepsTheDopplerSignAndValueAndStopsWhatFoldsOntoTheBand) {
    const std::vector<ToneCase> cases{
        {2048000, -20000, 300, 0},
        {2048000, -20000, -300, 0},
        {2048000, 250000, 937.5, 0},
        {2048000, 250000, -999, 0},
        {2400000, 15000, 480, 0},
        {96000, 12000, -700, 0},
        {48000, -6000, 1000, 0},
        {250000, 0, -450, 0},
        // Where the output rate (4 kHz here) folds onto the band, and beyond it: put down.
        {2048000, -20000, 3300, -85},
        {2048000, -20000, -3300, -85},
        {2048000, -20000, 64300, -85},
        {2048000, -20000, 128200, -85},
        {96000, 12000, 4800, -85},
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, beacon at " << c.shiftHz << " Hz, tone "
                                        << c.offsetHz << " Hz from it");
        DownConverter down(c.rate, c.shiftHz);
        ASSERT_GE(down.outputRate(), DownConverter::lowestOutputRate);
        ASSERT_LT(down.outputRate(), 2 * DownConverter::lowestOutputRate);
        const auto samples = static_cast<std::size_t>(c.rate * 0.5);
        const Measured got = measure(convert(down, tone(c.rate, c.shiftHz + c.offsetHz, samples)),
                                     down.outputRate());
        const double gainDb = 10 * std::log10(got.power);
        if (c.gainDb == 0) {
            EXPECT_NEAR(got.hz, c.offsetHz, 0.01);
            EXPECT_NEAR(gainDb, 0, 0.1);
        } else {
            EXPECT_LT(gainDb, c.gainDb);
        }
    }
}

TEST(DownConverter, HoursOfTheOscillatorDoNotDrift) {
    // Its block's turn is carried in double precision: after a long stream the tone is still
    // where it was, and as strong.
    const double rate = 96000;
    DownConverter down(rate, 10000.3);
    std::vector<std::complex<float>> out;
    const std::vector<std::complex<float>> silence(96000);
    for (int second = 0; second < 600; ++second) {
        down.feed(silence, out);
        out.clear();
    }
    std::vector<std::complex<float>> in(48000);
    const double start = 600 * rate;
    for (std::size_t n = 0; n < in.size(); ++n) {
        const double cycles = (10000.3 + 250) * (start + static_cast<double>(n)) / rate;
        in[n] = std::polar(1.0F, static_cast<float>(2 * std::numbers::pi * std::fmod(cycles, 1)));
    }
    const Measured got = measure(convert(down, in), down.outputRate());
    EXPECT_NEAR(got.hz, 250, 0.01);
    EXPECT_NEAR(10 * std::log10(got.power), 0, 0.1);
}

TEST(DownConverter, ASkipStandsForTheOutputsOfItsLength) {
    // A gap of any length, anywhere: the outputs after it are as many and as late as if the
    // lost samples had been silence.
    for (const std::uint64_t lost : {1ULL, 511ULL, 512ULL, 513ULL, 100000ULL, 2048001ULL}) {
        SCOPED_TRACE(lost);
        DownConverter fed(2048000, 1000);
        DownConverter skipped(2048000, 1000);
        const std::vector<std::complex<float>> before(12345, {0.5F, 0});
        std::vector<std::complex<float>> outFed, outSkipped;
        fed.feed(before, outFed);
        skipped.feed(before, outSkipped);
        fed.feed(std::vector<std::complex<float>>(lost), outFed);
        const std::uint64_t standsFor = skipped.skip(lost);
        const std::vector<std::complex<float>> after(40000, {0.5F, 0});
        fed.feed(after, outFed);
        std::vector<std::complex<float>> afterSkip;
        skipped.feed(after, afterSkip);
        EXPECT_EQ(outSkipped.size() + standsFor + afterSkip.size(), outFed.size());
    }
}

TEST(DownConverter, RefusesWhatItCannotBringDown) {
    struct Refused {
        double rate;
        double shiftHz;
        const char* message;
    };
    const std::vector<Refused> cases{
        {3000, 0,
         "the beacon's band of ±1500 Hz needs a sample rate of at least 4000 Hz; the IQ has "
         "3000 Hz"},
        {2048000, 1100000,
         "the beacon lies 1100000 Hz from the centre; at 2048000 Hz the IQ holds only up to "
         "±1022500 Hz of it with the band around it"},
        {2048000, -1023000,
         "the beacon lies -1023000 Hz from the centre; at 2048000 Hz the IQ holds only up to "
         "±1022500 Hz of it with the band around it"},
        // Round figures written out, as an observer types them into the settings.
        {2000000, 100000000,
         "the beacon lies 100000000 Hz from the centre; at 2000000 Hz the IQ holds only up to "
         "±998500 Hz of it with the band around it"},
    };
    for (const Refused& c : cases) {
        try {
            DownConverter down(c.rate, c.shiftHz);
            ADD_FAILURE() << "accepted " << c.rate << " Hz, " << c.shiftHz << " Hz";
        } catch (const detect::BandError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_NO_THROW(DownConverter(2048000, 1022000));
    EXPECT_NO_THROW(DownConverter(4000, 0));
}

TEST(IqSamples, BytesOfEachFormatBecomeFullScaleSamples) {
    struct Case {
        detect::IqFormat format;
        std::vector<std::uint8_t> bytes;
        std::vector<std::complex<float>> samples;
    };
    const std::vector<Case> cases{
        {detect::IqFormat::unsigned8,
         {0, 255, 127, 128},
         {{-1, 1}, {-0.5F / 127.5F, 0.5F / 127.5F}}},
        {detect::IqFormat::signed16,
         {0x00, 0x80, 0xff, 0x7f, 0x01, 0x00, 0xff, 0xff},
         {{-1, 32767 / 32768.0F}, {1 / 32768.0F, -1 / 32768.0F}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.bytes.size(), c.samples.size() * detect::iqSampleBytes(c.format));
        std::vector<std::complex<float>> got(c.samples.size());
        detect::iqFromBytes(c.format, c.bytes, got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].real(), c.samples[i].real()) << i;
            EXPECT_FLOAT_EQ(got[i].imag(), c.samples[i].imag()) << i;
        }
    }
}

} // namespace
