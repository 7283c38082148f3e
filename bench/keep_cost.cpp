// SPDX-License-Identifier: MIT
// The cost of keeping the night's sound: the keeper of the live path fed 10 s of 48 kHz capture
// in blocks of a tenth of a second, as the capture hands them over, resampled and written as
// FLAC into a scratch folder. Figure: its time as a share of the audio's, in % of a core, at
// most 1 at the default kept rate; at the capture's own rate for the record.
#include "detect/audio_settings.h"
#include "detect/sound_keeper.h"
#include "ratio_reporter.h"
#include "support/echo_signal.h"
#include "support/temp_dir.h"

#include <string>

namespace {

constexpr int captureRate = 48000;
constexpr double seconds = 10;

// Ten seconds of receiver noise with echoes, made once.
const std::vector<float>& audio() {
    static const std::vector<float> samples = [] {
        testsupport::EchoSignal signal(captureRate, 0.05, 3);
        for (int i = 0; i < 5; ++i) {
            signal.add(testsupport::ToneEcho{1.0 + 2 * i, 1000, 20, 0.3});
        }
        std::vector<float> made(static_cast<std::size_t>(seconds * captureRate));
        signal.render(made);
        return made;
    }();
    return samples;
}

void keepSound(benchmark::State& state) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    detect::SoundKeeper keeper(dir.path().string(), zone, captureRate,
                               static_cast<int>(state.range(0)), 14);
    keeper.keep(true);
    const std::vector<float>& samples = audio();
    const std::size_t block = captureRate / 10;
    double ms = 1.8e12;
    for (auto _ : state) {
        for (std::size_t at = 0; at < samples.size(); at += block) {
            keeper.samples(std::span(samples).subspan(at, block), ms);
            ms += 100;
        }
    }
    keeper.keep(false);
    if (keeper.take().stopped) {
        state.SkipWithError("the keeping stopped");
    }
}

BENCHMARK(keepSound)
    ->Arg(detect::AudioSettings::defaultKeepRate)
    ->Arg(captureRate)
    ->Iterations(3)
    ->Apply(bench::repeated);

} // namespace

int main(int argc, char** argv) {
    const auto& r = bench::runAll(argc, argv);
    const auto share = [&r](int rate) {
        const bench::RatioReporter::Ratio ns =
            r.repeatedNanoseconds("keepSound/" + std::to_string(rate) + "/iterations:3");
        return bench::RatioReporter::Ratio{ns.median / (seconds * 1e9) * 100,
                                           ns.min / (seconds * 1e9) * 100};
    };
    bench::RatioReporter::floor("keeping the sound: % of a core at 48 kHz",
                                "the share of 10 s of capture, resampled to 11025 Hz and written "
                                "as FLAC in blocks of 0.1 s");
    const bool ok =
        bench::RatioReporter::figure("keeping the sound: % of a core at 48 kHz",
                                     share(detect::AudioSettings::defaultKeepRate), "<=", 1);
    bench::RatioReporter::info("keeping the sound at 48 kHz itself: % of a core",
                               share(captureRate));
    return ok ? 0 : 1;
}
