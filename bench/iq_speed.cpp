// SPDX-License-Identifier: MIT
// How fast an IQ recording of a dongle at 2.048 MS/s is analysed on one core: a second of its
// bytes made into samples, brought down to the beacon's band, its spectrogram and the detector
// (what radiometeor-detect --iq does after reading the file), against real time; and the
// down-conversion alone against the plain FFT of the same samples (2048-point complex
// transforms back to back, their powers taken), the floor any analysis of all the band pays.
// Figures: real time / analysis time; down-conversion / plain FFT.
#include "detect/complex_fft.h"
#include "detect/down_converter.h"
#include "detect/iq_analysis.h"
#include "ratio_reporter.h"
#include "support/iq_signal.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double rate = 2048000;
constexpr double centreHz = 143030000;
constexpr double beaconHz = centreHz + 20000;

// A second of a dongle's bytes: noise, the direct wave and an echo.
const std::vector<std::uint8_t>& secondOfBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        testsupport::IqSignal signal(rate, beaconHz - centreHz, 0.05, 1);
        signal.add(testsupport::SteadyTone{3, 30});
        signal.add(testsupport::ToneEcho{0.3, 250, 15, 0.2});
        return signal.bytes(detect::IqFormat::unsigned8, 1);
    }();
    return bytes;
}

const std::vector<std::complex<float>>& secondOfSamples() {
    static const std::vector<std::complex<float>> samples = [] {
        const auto& bytes = secondOfBytes();
        std::vector<std::complex<float>> out(bytes.size() / 2);
        detect::iqFromBytes(detect::IqFormat::unsigned8, bytes, out);
        return out;
    }();
    return samples;
}

struct NoSink : detect::AnalysisSink {
    std::size_t echoes = 0;
    void detection(const detect::Detection& /*echo*/) override { ++echoes; }
};

void iqAnalysis(benchmark::State& state) {
    const auto& bytes = secondOfBytes();
    detect::IqAnalysis analysis(rate, {centreHz, beaconHz}, {});
    NoSink sink;
    std::vector<std::complex<float>> block(16384);
    constexpr std::size_t blockBytes = 2 * 16384;
    for (auto _ : state) {
        for (std::size_t at = 0; at + blockBytes <= bytes.size(); at += blockBytes) {
            detect::iqFromBytes(detect::IqFormat::unsigned8,
                                std::span(bytes).subspan(at, blockBytes), block);
            analysis.feed(block, sink);
        }
    }
    benchmark::DoNotOptimize(sink.echoes);
}

void downConversion(benchmark::State& state) {
    const auto& samples = secondOfSamples();
    detect::DownConverter down(rate, beaconHz - centreHz);
    std::vector<std::complex<float>> out;
    for (auto _ : state) {
        for (std::size_t at = 0; at + 16384 <= samples.size(); at += 16384) {
            out.clear();
            down.feed(std::span(samples).subspan(at, 16384), out);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void plainFft(benchmark::State& state) {
    const auto& samples = secondOfSamples();
    detect::ComplexFft fft(2048);
    std::vector<float> power(2048);
    for (auto _ : state) {
        for (std::size_t at = 0; at + 2048 <= samples.size(); at += 2048) {
            fft.power(std::span(samples).subspan(at, 2048), power);
        }
        benchmark::DoNotOptimize(power.data());
    }
}

BENCHMARK(iqAnalysis)->Iterations(4)->Apply(bench::repeated);
BENCHMARK(downConversion)->Iterations(4)->Apply(bench::repeated);
BENCHMARK(plainFft)->Iterations(4)->Apply(bench::repeated);

} // namespace

int main(int argc, char** argv) {
    secondOfSamples();
    const auto& r = bench::runAll(argc, argv);
    const auto ms = [&r](const std::string& name) {
        const bench::RatioReporter::Ratio ns = r.repeatedNanoseconds(name);
        return bench::RatioReporter::Ratio{ns.median / 1e6, ns.min / 1e6};
    };
    const std::string analysis = "iqAnalysis/iterations:4";
    const std::string down = "downConversion/iterations:4";
    const std::string fft = "plainFft/iterations:4";
    const bench::RatioReporter::Ratio analysisMs = ms(analysis);
    const bench::RatioReporter::Ratio downMs = ms(down);
    const bench::RatioReporter::Ratio fftMs = ms(fft);
    char text[200];
    std::snprintf(text, sizeof text,
                  "a second of 2.048 MS/s bytes in %.1f ms (min %.1f); the down-conversion alone "
                  "%.1f ms (min %.1f)",
                  analysisMs.median, analysisMs.min, downMs.median, downMs.min);
    const std::string realTime = "IQ at 2.048 MS/s: real time / analysis";
    bench::RatioReporter::floor(realTime, text);
    bool ok = bench::RatioReporter::figure(
        realTime, {1000 / analysisMs.median, 1000 / analysisMs.min}, ">=", 20);
    std::snprintf(text, sizeof text,
                  "1000 complex FFTs of 2048 points, %.1f ms (min %.1f), on the same second",
                  fftMs.median, fftMs.min);
    const std::string against = "IQ: down-conversion / plain FFT";
    bench::RatioReporter::floor(against, text);
    bench::RatioReporter::info(against, r.ratio(down, fft));
    return ok ? 0 : 1;
}
