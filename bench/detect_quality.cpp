// How well the detector counts, on recordings made here with known echoes: underdense echoes (a
// fast rise, an exponential decay of 0.05 to 0.5 s, small Doppler offsets) and overdense ones
// (1 to 30 s with fading) at 0, 3, 6 and 10 dB, in noise alone and beside a steady carrier, a
// drifting, swelling tone and clicks; and hours of those interferers without echoes. The
// detector runs at a range of thresholds, and so does the floor, the band-power trigger, on the
// same columns. The default threshold is the lowest one that stays at or under one false echo
// an hour; the floor is compared at its lowest threshold with no more false echoes than that.
// Figures: recall at 10 dB, false echoes an hour, the start error of 95 % of the found echoes,
// and recall at 3 and 6 dB less the floor's at the same false-echo rate (above 0: higher).
// The detector also runs in a band of 100 Hz around the echoes' tone, the observer's choice
// once they know it, with its own threshold chosen alike: its recall and false echoes are shown.
// Usage: detect_quality [NAME=VALUE...] with NAME a rule of DetectorSettings, to try others.
#include "band_power_trigger.h"
#include "detect/band.h"
#include "detect/echo_detector.h"
#include "detect/short_time_fft.h"
#include "ratio_reporter.h"
#include "support/echo_signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ToneEcho;

constexpr double rate = 48000;
constexpr double noiseRms = 0.01;
constexpr std::array ourThresholds{8.0, 9.0, 10.0, 10.5, 11.0, 11.5, 12.0, 13.0, 14.0};
constexpr std::array snrs{0.0, 3.0, 6.0, 10.0};
// The band of an observer who knows their tone: 100 Hz around the echoes' 1000 Hz.
constexpr detect::Band narrowBand{950, 1050};

std::vector<double> floorThresholds() {
    std::vector<double> grid;
    for (double x = 0.5; x <= 20; x += 0.5) {
        grid.push_back(x);
    }
    return grid;
}

struct Recording {
    double snrDb = 0; // of its echoes; none for a quiet one
    bool interference = false;
    double seconds = 0;
    std::uint64_t seed = 0;
    std::vector<ToneEcho> echoes;
};

double logUniform(std::mt19937_64& random, double low, double high) {
    return std::exp(std::uniform_real_distribution(std::log(low), std::log(high))(random));
}

Recording withEchoes(double snrDb, bool interference, int count, std::uint64_t seed) {
    Recording r{snrDb, interference, 0, seed, {}};
    std::mt19937_64 random(seed);
    std::uniform_real_distribution unit(0.0, 1.0);
    double t = 3;
    for (int i = 0; i < count; ++i) {
        ToneEcho e;
        e.start = t;
        e.hz = 1000 + 30 * (unit(random) - 0.5);
        e.snrDb = snrDb;
        if (unit(random) < 0.1) {
            e.length = 1 + 29 * unit(random);
            e.rise = 0.05 + 0.25 * unit(random);
            e.decay = 0.3;
            e.fadeHz = 0.2 + 0.8 * unit(random);
            e.driftHzPerSecond = unit(random) - 0.5;
        } else {
            e.decay = logUniform(random, 0.05, 0.5);
            e.rise = 0.002 + 0.008 * unit(random);
        }
        r.echoes.push_back(e);
        t = e.end() + 1.5 + 1.5 * unit(random);
    }
    r.seconds = t;
    return r;
}

Recording quiet(double seconds, bool interference, std::uint64_t seed) {
    return {0, interference, seconds, seed, {}};
}

// The interferers, a little different in every recording.
void addInterference(testsupport::EchoSignal& signal, const Recording& r) {
    std::mt19937_64 random(r.seed * 7919 + 1);
    std::uniform_real_distribution unit(0.0, 1.0);
    signal.add(testsupport::SteadyTone{1150 + 200 * unit(random), 15 + 10 * unit(random)});
    signal.add(testsupport::SteadyTone{600 + 200 * unit(random), 12 + 8 * unit(random),
                                       0.5 + 3 * unit(random), 600, 1400, 6,
                                       20 + 40 * unit(random)});
    for (double t = 2 + 5 * unit(random); t < r.seconds; t += 1 + 7 * unit(random)) {
        signal.add(testsupport::Click{t, logUniform(random, 0.005, 0.8)});
    }
}

struct Outcome {
    std::vector<detect::Detection> detections;
};

struct Result {
    std::vector<Outcome> ours;   // for each of ourThresholds in the band, then in narrowBand
    std::vector<Outcome> floors; // one for each of floorThresholds()
};

Result analyse(const Recording& r, const detect::DetectorSettings& rules) {
    testsupport::EchoSignal signal(rate, noiseRms, r.seed);
    for (const ToneEcho& e : r.echoes) {
        signal.add(e);
    }
    if (r.interference) {
        addInterference(signal, r);
    }
    const detect::SpectrumLayout layout = detect::SpectrumLayout::forRate(rate);
    detect::Spectrogram spectrogram(layout);
    std::vector<detect::EchoDetector> ours;
    for (const detect::Band& band : {rules.band, narrowBand}) {
        for (const double threshold : ourThresholds) {
            detect::DetectorSettings settings = rules;
            settings.band = band;
            settings.thresholdDb = threshold;
            ours.emplace_back(layout, settings);
        }
    }
    std::vector<bench::BandPowerTrigger> floors;
    for (const double threshold : floorThresholds()) {
        floors.emplace_back(layout, rules.band.lowHz, rules.band.highHz, threshold);
    }
    Result result{std::vector<Outcome>(ours.size()), std::vector<Outcome>(floors.size())};
    std::vector<float> block(4800);
    for (double done = 0; done < r.seconds; done += static_cast<double>(block.size()) / rate) {
        signal.render(block);
        spectrogram.feed(block, [&](const detect::Spectrum& column) {
            for (std::size_t i = 0; i < ours.size(); ++i) {
                if (const auto echo = ours[i].take(column)) {
                    result.ours[i].detections.push_back(*echo);
                }
            }
            for (std::size_t i = 0; i < floors.size(); ++i) {
                if (const auto echo = floors[i].take(column)) {
                    result.floors[i].detections.push_back(*echo);
                }
            }
        });
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        for (const detect::Detection& echo : ours[i].interrupt()) {
            result.ours[i].detections.push_back(echo);
        }
    }
    return result;
}

struct Score {
    int echoes = 0;
    int found = 0;
    int extra = 0;   // detections that match no echo, or a second time
    int repeats = 0; // of those, the second times: an echo split by a fade
    double hours = 0;
    std::vector<double> startErrors;

    void add(const Score& other) {
        echoes += other.echoes;
        found += other.found;
        extra += other.extra;
        repeats += other.repeats;
        hours += other.hours;
        startErrors.insert(startErrors.end(), other.startErrors.begin(), other.startErrors.end());
    }
    double recall() const { return echoes == 0 ? 0 : static_cast<double>(found) / echoes; }
    double falsePerHour() const { return extra / hours; }
    double startError95() const {
        if (startErrors.empty()) {
            return 0;
        }
        std::vector<double> errors = startErrors;
        const auto at = errors.begin() +
                        static_cast<std::ptrdiff_t>(0.95 * static_cast<double>(errors.size() - 1));
        std::nth_element(errors.begin(), at, errors.end());
        return *at;
    }
};

// Which echoes a score counts; extra detections count only when it counts all.
using EchoFilter = std::function<bool(const ToneEcho&)>;

Score score(const Recording& r, const Outcome& outcome, const EchoFilter& counted = {}) {
    Score s;
    s.echoes =
        static_cast<int>(std::count_if(r.echoes.begin(), r.echoes.end(),
                                       [&](const ToneEcho& e) { return !counted || counted(e); }));
    s.hours = r.seconds / 3600;
    std::vector<bool> taken(r.echoes.size());
    for (const detect::Detection& d : outcome.detections) {
        const auto match = std::find_if(r.echoes.begin(), r.echoes.end(), [&](const ToneEcho& e) {
            return d.startSeconds >= e.start - 0.15 &&
                   d.startSeconds <= e.start + e.length + 2 * e.decay + 0.1;
        });
        const auto index = static_cast<std::size_t>(match - r.echoes.begin());
        if (match == r.echoes.end() || taken[index]) {
            s.extra += counted ? 0 : 1;
            s.repeats += match != r.echoes.end() && !counted ? 1 : 0;
            continue;
        }
        taken[index] = true;
        if (counted && !counted(*match)) {
            continue;
        }
        ++s.found;
        s.startErrors.push_back(std::abs(d.startSeconds - match->start));
    }
    return s;
}

using Rule = std::pair<const char*, std::function<void(detect::DetectorSettings&, double)>>;

detect::DetectorSettings rulesFrom(int argc, char** argv) {
    const std::array<Rule, 13> rules{{
        {"longestColumns", [](auto& s, double v) { s.longestColumns = static_cast<int>(v); }},
        {"climbSeconds", [](auto& s, double v) { s.climbSeconds = v; }},
        {"hysteresisDb", [](auto& s, double v) { s.hysteresisDb = v; }},
        {"holdSeconds", [](auto& s, double v) { s.holdSeconds = v; }},
        {"fadeShare", [](auto& s, double v) { s.fadeShare = v; }},
        {"fadeSeconds", [](auto& s, double v) { s.fadeSeconds = v; }},
        {"riseSeconds", [](auto& s, double v) { s.riseSeconds = v; }},
        {"riseDb", [](auto& s, double v) { s.riseDb = v; }},
        {"maxSeconds", [](auto& s, double v) { s.maxSeconds = v; }},
        {"floorSeconds", [](auto& s, double v) { s.floorSeconds = v; }},
        {"floorLimitDb", [](auto& s, double v) { s.floorLimitDb = v; }},
        {"clickDb", [](auto& s, double v) { s.clickDb = v; }},
        {"neighbourHz", [](auto& s, double v) { s.neighbourHz = v; }},
    }};
    detect::DetectorSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const Rule& r) {
            return argument.substr(0, equals) == r.first;
        });
        if (equals == std::string::npos || rule == rules.end()) {
            std::fprintf(stderr, "detect_quality: unknown rule \"%s\"\n", argv[i]);
            std::exit(2);
        }
        rule->second(settings, std::stod(argument.substr(equals + 1)));
    }
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    const detect::DetectorSettings rules = rulesFrom(argc, argv);
    std::vector<Recording> recordings;
    std::uint64_t seed = 1;
    for (const double snr : snrs) {
        for (const bool interference : {false, true}) {
            for (int part = 0; part < 2; ++part) {
                recordings.push_back(withEchoes(snr, interference, 150, seed++));
            }
        }
    }
    for (int part = 0; part < 6; ++part) {
        recordings.push_back(quiet(1800, true, seed++));
    }
    for (int part = 0; part < 2; ++part) {
        recordings.push_back(quiet(1800, false, seed++));
    }

    std::vector<Result> results(recordings.size());
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            workers.emplace_back([&, i] { results[i] = analyse(recordings[i], rules); });
        }
    }

    // Scores summed over the recordings of one kind.
    const auto total = [&](auto pick, auto outcomeOf, const EchoFilter& counted = {}) {
        Score sum;
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            if (pick(recordings[i])) {
                sum.add(score(recordings[i], outcomeOf(results[i]), counted));
            }
        }
        return sum;
    };
    const auto quietOnes = [](bool interference) {
        return
            [=](const Recording& r) { return r.echoes.empty() && r.interference == interference; };
    };
    const auto echoesAt = [](double snr, bool interference) {
        return [=](const Recording& r) {
            return !r.echoes.empty() && r.snrDb == snr && r.interference == interference;
        };
    };

    // The table of one band's thresholds (its detectors from `first` on); gives the index of the
    // lowest threshold at or under one false echo an hour on both quiet sets.
    const auto thresholds = [&](const detect::Band& band, std::size_t first) {
        std::printf("band %s Hz: threshold | false/h interferers | false/h noise | recall 0 / 3 / "
                    "6 / 10 dB (noise) | (interferers) | start error 95 %%\n",
                    detect::bandText(band).c_str());
        std::size_t chosen = ourThresholds.size() - 1;
        for (std::size_t t = ourThresholds.size(); t-- > 0;) {
            const auto ours = [t, first](const Result& r) { return r.ours[first + t]; };
            const Score loud = total(quietOnes(true), ours);
            const Score calm = total(quietOnes(false), ours);
            std::printf("%5.1f dB | %6.2f | %6.2f |", ourThresholds[t], loud.falsePerHour(),
                        calm.falsePerHour());
            Score found;
            for (const bool interference : {false, true}) {
                for (const double snr : snrs) {
                    const Score s = total(echoesAt(snr, interference), ours);
                    std::printf(" %.3f", s.recall());
                    found.add(s);
                }
                std::printf(" |");
            }
            std::printf(" %.3f s\n", found.startError95());
            if (loud.falsePerHour() <= 1 && calm.falsePerHour() <= 1) {
                chosen = t;
            }
        }
        return chosen;
    };
    const std::size_t chosen = thresholds(rules.band, 0);
    const double threshold = ourThresholds[chosen];
    const auto ours = [chosen](const Result& r) { return r.ours[chosen]; };
    const Score loud = total(quietOnes(true), ours);
    const Score calm = total(quietOnes(false), ours);
    const double falseRate = std::max(loud.falsePerHour(), calm.falsePerHour());

    // The floor at its lowest threshold that keeps to our false-echo rate (or to one an hour).
    const std::vector<double> grid = floorThresholds();
    std::size_t floorChosen = grid.size() - 1;
    for (std::size_t t = grid.size(); t-- > 0;) {
        const auto theirs = [t](const Result& r) { return r.floors[t]; };
        const double rateThere = std::max(total(quietOnes(true), theirs).falsePerHour(),
                                          total(quietOnes(false), theirs).falsePerHour());
        if (rateThere <= std::max(falseRate, 1.0)) {
            floorChosen = t;
        }
    }
    const auto theirs = [floorChosen](const Result& r) { return r.floors[floorChosen]; };
    std::printf("band-power trigger at %.1f dB: false/h %.2f\n", grid[floorChosen],
                total(quietOnes(true), theirs).falsePerHour());

    // What the chosen threshold finds of each kind of echo, interferers or not.
    const auto decayIn = [](double low, double high) {
        return [=](const ToneEcho& e) { return e.length == 0 && e.decay >= low && e.decay < high; };
    };
    const std::array<std::pair<const char*, EchoFilter>, 5> kinds{{
        {"underdense, decay 0.05 to 0.07 s", decayIn(0.05, 0.07)},
        {"underdense, decay 0.07 to 0.1 s", decayIn(0.07, 0.1)},
        {"underdense, decay 0.1 to 0.2 s", decayIn(0.1, 0.2)},
        {"underdense, decay 0.2 to 0.5 s", decayIn(0.2, 0.5)},
        {"overdense", [](const ToneEcho& e) { return e.length > 0; }},
    }};
    std::printf("at %.1f dB, recall by kind (0 / 3 / 6 / 10 dB), and the band-power trigger's:\n",
                threshold);
    for (const auto& [name, filter] : kinds) {
        Score found = total(echoesAt(10, true), ours, filter);
        found.add(total(echoesAt(10, false), ours, filter));
        std::printf("  %-34s start error 95 %% at 10 dB %.3f s |", name, found.startError95());
        for (const auto& outcomeOf : {std::function<Outcome(const Result&)>(ours),
                                      std::function<Outcome(const Result&)>(theirs)}) {
            for (const double snr : snrs) {
                Score s = total(echoesAt(snr, true), outcomeOf, filter);
                s.add(total(echoesAt(snr, false), outcomeOf, filter));
                std::printf(" %.3f", s.recall());
            }
            std::printf(" |");
        }
        std::printf("\n");
    }

    bool ok = true;
    bench::RatioReporter::info("detection: chosen threshold, dB", threshold);
    Score all;
    for (const double snr : snrs) {
        Score mine = total(echoesAt(snr, true), ours);
        mine.add(total(echoesAt(snr, false), ours));
        Score floor = total(echoesAt(snr, true), theirs);
        floor.add(total(echoesAt(snr, false), theirs));
        all.add(mine);
        const std::string at = std::to_string(static_cast<int>(snr)) + " dB";
        if (snr == 10) {
            ok &= bench::RatioReporter::figure("detection: recall at " + at, mine.recall(),
                                               ">=", 0.95);
        } else {
            bench::RatioReporter::info("detection: recall at " + at, mine.recall());
        }
        if (snr == 3 || snr == 6) {
            bench::RatioReporter::info("band-power trigger: recall at " + at, floor.recall());
            ok &= bench::RatioReporter::figure("detection: recall at " + at + " over the trigger's",
                                               mine.recall() - floor.recall(), ">=", 0.001);
        }
    }
    bench::RatioReporter::info("detection: echoes found twice or more, of all SNRs", all.repeats);
    ok &= bench::RatioReporter::figure("detection: false echoes an hour, interferers",
                                       loud.falsePerHour(), "<=", 1.0);

    // The same detector in the narrow band, its own threshold chosen the same way.
    const std::size_t narrowChosen = thresholds(narrowBand, ourThresholds.size());
    const auto narrow = [&](const Result& r) {
        return r.ours[ourThresholds.size() + narrowChosen];
    };
    const std::string in = "detection, band " + detect::bandText(narrowBand) + " Hz: ";
    bench::RatioReporter::info(in + "chosen threshold, dB", ourThresholds[narrowChosen]);
    for (const double snr : {6.0, 10.0}) {
        Score s = total(echoesAt(snr, true), narrow);
        s.add(total(echoesAt(snr, false), narrow));
        bench::RatioReporter::info(
            in + "recall at " + std::to_string(static_cast<int>(snr)) + " dB", s.recall());
    }
    bench::RatioReporter::info(in + "false echoes an hour, interferers",
                               total(quietOnes(true), narrow).falsePerHour());
    bench::RatioReporter::info(in + "false echoes an hour, noise",
                               total(quietOnes(false), narrow).falsePerHour());
    ok &= bench::RatioReporter::figure("detection: start error of 95 % of echoes, s",
                                       all.startError95(), "<=", 0.05);
    return ok ? 0 : 1;
}
