// SPDX-License-Identifier: MIT
// How well the detector counts, on recordings made here with known echoes: underdense echoes (a
// fast rise, an exponential decay of 0.05 to 0.5 s, small Doppler offsets) and overdense ones
// (1 to 30 s with fading) at 0 to 15 dB, in noise alone, beside a steady carrier, a drifting,
// swelling tone and clicks, and the same echoes in the same noise through a faulty receiver
// (those interferers and mains hum, a gain control, bursts of noise and a DC offset); and hours
// of the interferers and of the receiver's faults without echoes. The detector (front end
// included) runs at a range of thresholds, and so does the floor, the band-power trigger, on
// the same columns. The default threshold is the lowest one that stays at or under one false
// echo an hour; the floor is compared at its lowest threshold with no more false echoes than
// that. Beside them the ideal detector: one that knows each echo's tone, start and shape (an
// exponential decay, one of a bank of time constants) and not its phase, at the threshold that
// noise alone passes once an hour, on the same samples. An hour of noise at each of eight sample
// rates gives the false echoes of the default threshold at each.
// Figures: recall at 10 dB and beside the ideal's from 6 to 15 dB, false echoes an hour, the
// start error of 95 % of the found echoes, recall at 3 and 6 dB less the floor's at the same
// false-echo rate (above 0: higher), recall through the receiver beside that in noise alone,
// whether a lower threshold ever finds fewer echoes, and false echoes at each rate.
// The detector also runs in a band of 100 Hz around the echoes' tone, the observer's choice
// once they know it, with its own threshold chosen alike: its recall and false echoes are shown.
// Usage: detect_quality [NAME=VALUE...] with NAME a rule of DetectorSettings, to try others.
#include "band_power_trigger.h"
#include "detect/analysis.h"
#include "detect/band.h"
#include "detect/echo_detector.h"
#include "detect/front_end.h"
#include "ratio_reporter.h"
#include "support/echo_signal.h"
#include "support/receiver_signal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ToneEcho;

constexpr double rate = 48000;
constexpr double noiseRms = 0.01;
constexpr std::array ourThresholds{2.0,  4.0,  6.0,  8.0,  9.0,  10.0,
                                   10.5, 11.0, 11.5, 12.0, 13.0, 14.0};
constexpr std::array snrs{0.0, 3.0, 6.0, 8.0, 10.0, 12.0, 15.0};
// The ideal detector's bank of decays, and the tests an hour it makes: about one per hertz and
// second of the band for each decay.
constexpr std::array idealDecays{0.05, 0.1, 0.2, 0.4, 0.8};
constexpr std::array rates{8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0};
// Workers at once: the machine is shared.
constexpr unsigned workers = 6;
// The band of an observer who knows their tone: 100 Hz around the echoes' 1000 Hz.
constexpr detect::Band narrowBand{950, 1050};

std::vector<double> floorThresholds() {
    std::vector<double> grid;
    for (double x = 0.5; x <= 20; x += 0.5) {
        grid.push_back(x);
    }
    return grid;
}

enum class Kind { noise, interferers, receiver };

struct Recording {
    double snrDb = 0; // of its echoes; none for a quiet one
    Kind kind = Kind::noise;
    double seconds = 0;
    std::uint64_t seed = 0;
    double rate = 48000;
    double mainsHz = 50; // of the receiver's hum
    std::vector<ToneEcho> echoes;
    // The default detector alone, through the whole analysis (an hour at another rate).
    bool defaultsOnly = false;
};

double logUniform(std::mt19937_64& random, double low, double high) {
    return std::exp(std::uniform_real_distribution(std::log(low), std::log(high))(random));
}

// The same seed gives the same echoes in the same noise, whatever else is added.
Recording withEchoes(double snrDb, Kind kind, int count, std::uint64_t seed) {
    Recording r;
    r.snrDb = snrDb;
    r.kind = kind;
    r.seed = seed;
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
    r.mainsHz = seed % 2 == 0 ? 50 : 60;
    return r;
}

Recording quiet(double seconds, Kind kind, std::uint64_t seed) {
    Recording r;
    r.kind = kind;
    r.seconds = seconds;
    r.seed = seed;
    r.mainsHz = seed % 2 == 0 ? 50 : 60;
    return r;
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

// The recording's samples as they come, block by block.
std::function<void(std::span<float>)> sourceOf(const Recording& r) {
    testsupport::EchoSignal signal(r.rate, noiseRms, r.seed);
    for (const ToneEcho& e : r.echoes) {
        signal.add(e);
    }
    if (r.kind != Kind::noise) {
        addInterference(signal, r);
    }
    if (r.kind != Kind::receiver) {
        return [signal = std::move(signal)](std::span<float> out) mutable { signal.render(out); };
    }
    auto receiver = std::make_shared<testsupport::ReceiverSignal>(
        std::move(signal),
        testsupport::faultyReceiver(r.mainsHz, noiseRms, r.seconds, r.seed * 104729 + 3),
        r.seed + 17);
    return [receiver](std::span<float> out) { receiver->render(out); };
}

// The ideal detector's statistic at each echo: for each decay τ of the bank, the echo's samples
// correlated with the known tone (both phases) under the envelope e^(-t/τ) from its true start,
// as a multiple of what noise alone gives on average (its power, exponential in noise alone).
class IdealDetector {
public:
    explicit IdealDetector(const Recording& r)
        : echoes_(r.echoes), rate_(r.rate), sums_(r.echoes.size()), weights_(r.echoes.size()) {}

    void take(std::span<const float> samples, std::uint64_t first) {
        const double from = static_cast<double>(first) / rate_;
        const double to = from + static_cast<double>(samples.size()) / rate_;
        for (std::size_t i = 0; i < echoes_.size(); ++i) {
            const ToneEcho& e = echoes_[i];
            const double last = e.start + 5 * idealDecays.back();
            if (e.start >= to || last < from) {
                continue;
            }
            for (std::size_t n = 0; n < samples.size(); ++n) {
                const double t = from + static_cast<double>(n) / rate_ - e.start;
                if (t < 0 || t > 5 * idealDecays.back()) {
                    continue;
                }
                const std::complex<double> tone =
                    std::polar(static_cast<double>(samples[n]), -2 * std::numbers::pi * e.hz * t);
                for (std::size_t d = 0; d < idealDecays.size(); ++d) {
                    if (t <= 5 * idealDecays[d]) {
                        const double w = std::exp(-t / idealDecays[d]);
                        sums_[i][d] += w * tone;
                        weights_[i][d] += w * w;
                    }
                }
            }
        }
    }
    // The largest of the bank's statistics at each echo.
    std::vector<double> statistics() const {
        std::vector<double> best(echoes_.size());
        for (std::size_t i = 0; i < echoes_.size(); ++i) {
            for (std::size_t d = 0; d < idealDecays.size(); ++d) {
                best[i] = std::max(best[i],
                                   std::norm(sums_[i][d]) / (noiseRms * noiseRms * weights_[i][d]));
            }
        }
        return best;
    }

private:
    std::vector<ToneEcho> echoes_;
    double rate_;
    std::vector<std::array<std::complex<double>, idealDecays.size()>> sums_;
    std::vector<std::array<double, idealDecays.size()>> weights_;
};

// The level of the ideal statistic that noise alone passes once an hour in a band: its tests
// an hour, one per hertz-second for each decay, each passed by noise with probability e^-level.
double idealLevel(const detect::Band& band) {
    return std::log((band.highHz - band.lowHz) * 3600.0 * static_cast<double>(idealDecays.size()));
}

struct Outcome {
    std::vector<detect::Detection> detections;
};

struct Result {
    std::vector<Outcome> ours;   // for each of ourThresholds in the band, then in narrowBand
    std::vector<Outcome> floors; // one for each of floorThresholds()
    std::vector<double> ideal;   // the ideal statistic at each echo, in noise alone
};

struct Collected : detect::AnalysisSink {
    Outcome outcome;
    void detection(const detect::Detection& d) override { outcome.detections.push_back(d); }
};

Result analyseDefaults(const Recording& r) {
    const auto source = sourceOf(r);
    detect::Analysis analysis(r.rate, {}, "the recording");
    Collected sink;
    std::vector<float> block(4800);
    for (double done = 0; done < r.seconds; done += static_cast<double>(block.size()) / r.rate) {
        source(block);
        analysis.feed(block, sink);
    }
    analysis.finish(sink);
    return {{sink.outcome}, {}, {}};
}

Result analyse(const Recording& r, const detect::DetectorSettings& rules) {
    if (r.defaultsOnly) {
        return analyseDefaults(r);
    }
    const auto source = sourceOf(r);
    const detect::SpectrumLayout layout = detect::SpectrumLayout::forRate(r.rate);
    detect::FrontEnd frontEnd(layout, rules.band);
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
    IdealDetector ideal(r);
    const bool idealToo = r.kind == Kind::noise && !r.echoes.empty();
    Result result{std::vector<Outcome>(ours.size()), std::vector<Outcome>(floors.size()), {}};
    std::vector<float> block(4800);
    std::uint64_t first = 0;
    for (double done = 0; done < r.seconds; done += static_cast<double>(block.size()) / r.rate) {
        source(block);
        if (idealToo) {
            ideal.take(block, first);
        }
        first += block.size();
        frontEnd.feed(block, [&](const detect::Spectrum& column) {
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
    if (idealToo) {
        result.ideal = ideal.statistics();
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
    const std::array<Rule, 15> rules{{
        {"shortestDecaySeconds", [](auto& s, double v) { s.shortestDecaySeconds = v; }},
        {"longestDecaySeconds", [](auto& s, double v) { s.longestDecaySeconds = v; }},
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
        for (int part = 0; part < 2; ++part) {
            for (const Kind kind : {Kind::noise, Kind::interferers, Kind::receiver}) {
                recordings.push_back(withEchoes(snr, kind, 150, seed));
            }
            ++seed;
        }
    }
    for (int part = 0; part < 6; ++part) {
        recordings.push_back(quiet(1800, Kind::interferers, seed++));
    }
    for (int part = 0; part < 2; ++part) {
        recordings.push_back(quiet(1800, Kind::noise, seed++));
    }
    for (int part = 0; part < 2; ++part) {
        recordings.push_back(quiet(1800, Kind::receiver, seed++));
    }
    for (const double rate : rates) {
        Recording r = quiet(3600, Kind::noise, seed++);
        r.rate = rate;
        r.defaultsOnly = true;
        recordings.push_back(r);
    }

    std::vector<Result> results(recordings.size());
    {
        std::atomic<std::size_t> next = 0;
        std::vector<std::jthread> pool;
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([&] {
                for (std::size_t i = next++; i < recordings.size(); i = next++) {
                    results[i] = analyse(recordings[i], rules);
                }
            });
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
    const auto quietOnes = [](Kind kind) {
        return [=](const Recording& r) {
            return r.echoes.empty() && r.kind == kind && !r.defaultsOnly;
        };
    };
    const auto echoesAt = [](double snr, Kind kind) {
        return [=](const Recording& r) {
            return !r.echoes.empty() && r.snrDb == snr && r.kind == kind;
        };
    };
    const auto echoesFrom = [](double snr, Kind kind) {
        return [=](const Recording& r) {
            return !r.echoes.empty() && r.snrDb >= snr && r.kind == kind;
        };
    };
    constexpr std::array kinds{Kind::noise, Kind::interferers, Kind::receiver};

    // The table of one band's thresholds (its detectors from `first` on); gives the index of the
    // lowest threshold at or under one false echo an hour on noise alone and beside the
    // interferers (detect::defaultThresholdDb is set to it).
    const auto thresholds = [&](const detect::Band& band, std::size_t first) {
        std::printf("band %s Hz: threshold | false/h noise / interferers / receiver | recall 0 / "
                    "3 / 6 / 8 / 10 / 12 / 15 dB (noise) | (interferers) | (receiver) | start "
                    "error 95 %%\n",
                    detect::bandText(band).c_str());
        std::size_t chosen = ourThresholds.size() - 1;
        for (std::size_t t = ourThresholds.size(); t-- > 0;) {
            const auto ours = [t, first](const Result& r) { return r.ours[first + t]; };
            std::printf("%5.1f dB |", ourThresholds[t]);
            bool quietEnough = true;
            for (const Kind kind : kinds) {
                const double rate = total(quietOnes(kind), ours).falsePerHour();
                std::printf(" %6.2f", rate);
                // The receiver's faults are a target of their own at the threshold chosen.
                quietEnough &= rate <= 1 || kind == Kind::receiver;
            }
            std::printf(" |");
            Score found;
            for (const Kind kind : kinds) {
                for (const double snr : snrs) {
                    const Score s = total(echoesAt(snr, kind), ours);
                    std::printf(" %.3f", s.recall());
                    found.add(s);
                }
                std::printf(" |");
            }
            std::printf(" %.3f s\n", found.startError95());
            // Below the lowest threshold the detector is the same as at it.
            if (quietEnough && ourThresholds[t] >= detect::lowestThresholdDb) {
                chosen = t;
            }
        }
        return chosen;
    };
    const std::size_t chosen = thresholds(rules.band, 0);
    const double threshold = ourThresholds[chosen];
    const auto ours = [chosen](const Result& r) { return r.ours[chosen]; };
    const double falseRate = std::max(total(quietOnes(Kind::noise), ours).falsePerHour(),
                                      total(quietOnes(Kind::interferers), ours).falsePerHour());

    // The floor at its lowest threshold that keeps to our false-echo rate (or to one an hour).
    const std::vector<double> grid = floorThresholds();
    std::size_t floorChosen = grid.size() - 1;
    for (std::size_t t = grid.size(); t-- > 0;) {
        const auto theirs = [t](const Result& r) { return r.floors[t]; };
        const double rateThere =
            std::max(total(quietOnes(Kind::interferers), theirs).falsePerHour(),
                     total(quietOnes(Kind::noise), theirs).falsePerHour());
        if (rateThere <= std::max(falseRate, 1.0)) {
            floorChosen = t;
        }
    }
    const auto theirs = [floorChosen](const Result& r) { return r.floors[floorChosen]; };
    std::printf("band-power trigger at %.1f dB: false/h %.2f\n", grid[floorChosen],
                total(quietOnes(Kind::interferers), theirs).falsePerHour());

    // The ideal detector's recall in noise alone, in a band.
    const auto idealRecall = [&](double snr, const detect::Band& band) {
        const double level = idealLevel(band);
        int echoes = 0;
        int found = 0;
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            if (echoesAt(snr, Kind::noise)(recordings[i])) {
                for (const double statistic : results[i].ideal) {
                    ++echoes;
                    found += statistic >= level ? 1 : 0;
                }
            }
        }
        return echoes == 0 ? 0.0 : static_cast<double>(found) / echoes;
    };

    // What the chosen threshold finds of each kind of echo, interferers or not.
    const auto decayIn = [](double low, double high) {
        return [=](const ToneEcho& e) { return e.length == 0 && e.decay >= low && e.decay < high; };
    };
    const EchoFilter underdense = [](const ToneEcho& e) { return e.length == 0; };
    const EchoFilter overdense = [](const ToneEcho& e) { return e.length > 0; };
    const std::array<std::pair<const char*, EchoFilter>, 5> echoKinds{{
        {"underdense, decay 0.05 to 0.07 s", decayIn(0.05, 0.07)},
        {"underdense, decay 0.07 to 0.1 s", decayIn(0.07, 0.1)},
        {"underdense, decay 0.1 to 0.2 s", decayIn(0.1, 0.2)},
        {"underdense, decay 0.2 to 0.5 s", decayIn(0.2, 0.5)},
        {"overdense", overdense},
    }};
    std::printf("at %.1f dB, recall by kind (0 / 3 / 6 / 8 / 10 / 12 / 15 dB; noise and "
                "interferers), and the band-power trigger's:\n",
                threshold);
    for (const auto& [name, filter] : echoKinds) {
        Score found = total(echoesFrom(10, Kind::interferers), ours, filter);
        found.add(total(echoesFrom(10, Kind::noise), ours, filter));
        std::printf("  %-34s start error 95 %% from 10 dB %.3f s |", name, found.startError95());
        for (const auto& outcomeOf : {std::function<Outcome(const Result&)>(ours),
                                      std::function<Outcome(const Result&)>(theirs)}) {
            for (const double snr : snrs) {
                Score s = total(echoesAt(snr, Kind::interferers), outcomeOf, filter);
                s.add(total(echoesAt(snr, Kind::noise), outcomeOf, filter));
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
        Score mine = total(echoesAt(snr, Kind::interferers), ours);
        mine.add(total(echoesAt(snr, Kind::noise), ours));
        Score floor = total(echoesAt(snr, Kind::interferers), theirs);
        floor.add(total(echoesAt(snr, Kind::noise), theirs));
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
    for (const Kind kind : kinds) {
        static constexpr std::array names{"noise", "interferers", "receiver's faults"};
        ok &= bench::RatioReporter::figure(std::string("detection: false echoes an hour, ") +
                                               names[static_cast<std::size_t>(kind)],
                                           total(quietOnes(kind), ours).falsePerHour(), "<=", 1.0);
    }

    // Beside the ideal detector, in noise alone.
    for (const double snr : snrs) {
        if (snr < 6) {
            continue;
        }
        const std::string at = std::to_string(static_cast<int>(snr)) + " dB";
        const double ideal = idealRecall(snr, rules.band);
        bench::RatioReporter::info("ideal detector: recall at " + at, ideal);
        ok &= bench::RatioReporter::figure("detection: recall at " + at + " less the ideal's",
                                           total(echoesAt(snr, Kind::noise), ours).recall() - ideal,
                                           ">=", -0.05);
    }
    Score strong = total(echoesFrom(10, Kind::noise), ours);
    ok &= bench::RatioReporter::figure("detection: recall of all echoes from 10 dB, noise",
                                       strong.recall(), ">=", 0.95);
    // Beside the interferers alone: of what the receiver loses, how much its own faults lose.
    bench::RatioReporter::info("detection: recall of all echoes from 10 dB, interferers",
                               total(echoesFrom(10, Kind::interferers), ours).recall());
    const Score throughReceiver = total(echoesFrom(10, Kind::receiver), ours);
    bench::RatioReporter::info("detection: recall of all echoes from 10 dB, receiver's faults",
                               throughReceiver.recall());
    ok &= bench::RatioReporter::figure(
        "detection: recall from 10 dB, receiver's faults less noise alone",
        throughReceiver.recall() - strong.recall(), ">=", -0.05);

    // Whether a lower threshold ever finds fewer echoes on the same recording.
    int fewer = 0;
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        if (recordings[i].echoes.empty()) {
            continue;
        }
        for (std::size_t t = 0; t + 1 < ourThresholds.size(); ++t) {
            const Score lower = score(recordings[i], results[i].ours[t], underdense);
            const Score higher = score(recordings[i], results[i].ours[t + 1], underdense);
            const Score lowerLong = score(recordings[i], results[i].ours[t], overdense);
            const Score higherLong = score(recordings[i], results[i].ours[t + 1], overdense);
            fewer += lower.found + lowerLong.found < higher.found + higherLong.found ? 1 : 0;
        }
    }
    ok &= bench::RatioReporter::figure(
        "detection: recording and threshold pairs where the lower finds fewer", fewer, "<=", 0);

    // The start errors by kind, over all echoes found.
    Score under;
    Score over;
    for (const Kind kind : {Kind::noise, Kind::interferers}) {
        for (const double snr : snrs) {
            under.add(total(echoesAt(snr, kind), ours, underdense));
            over.add(total(echoesAt(snr, kind), ours, overdense));
        }
    }
    std::printf("start error of 95 %% of the echoes found, by SNR (0 / 3 / 6 / 8 / 10 / 12 / 15 "
                "dB), underdense | overdense:");
    for (const EchoFilter& filter : {underdense, overdense}) {
        for (const double snr : snrs) {
            Score s = total(echoesAt(snr, Kind::noise), ours, filter);
            s.add(total(echoesAt(snr, Kind::interferers), ours, filter));
            std::printf(" %.3f", s.startError95());
        }
        std::printf(" |");
    }
    std::printf("\n");
    ok &= bench::RatioReporter::figure("detection: start error of 95 % of underdense echoes, s",
                                       under.startError95(), "<=", 0.05);
    ok &= bench::RatioReporter::figure("detection: start error of 95 % of overdense echoes, s",
                                       over.startError95(), "<=", 0.15);

    // The same detector in the narrow band, its own threshold chosen the same way.
    const std::size_t narrowChosen = thresholds(narrowBand, ourThresholds.size());
    const auto narrow = [&](const Result& r) {
        return r.ours[ourThresholds.size() + narrowChosen];
    };
    const std::string in = "detection, band " + detect::bandText(narrowBand) + " Hz: ";
    bench::RatioReporter::info(in + "chosen threshold, dB", ourThresholds[narrowChosen]);
    for (const double snr : {6.0, 10.0}) {
        Score s = total(echoesAt(snr, Kind::interferers), narrow);
        s.add(total(echoesAt(snr, Kind::noise), narrow));
        const std::string at = std::to_string(static_cast<int>(snr)) + " dB";
        bench::RatioReporter::info(in + "recall at " + at, s.recall());
        bench::RatioReporter::info("ideal detector, band " + detect::bandText(narrowBand) +
                                       " Hz: recall at " + at,
                                   idealRecall(snr, narrowBand));
    }
    bench::RatioReporter::info(in + "false echoes an hour, interferers",
                               total(quietOnes(Kind::interferers), narrow).falsePerHour());
    bench::RatioReporter::info(in + "false echoes an hour, noise",
                               total(quietOnes(Kind::noise), narrow).falsePerHour());

    // An hour of noise at each rate, through the whole analysis at the default settings.
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        if (recordings[i].defaultsOnly) {
            char name[96];
            std::snprintf(name, sizeof name, "detection: false echoes an hour, noise at %g Hz",
                          recordings[i].rate);
            ok &= bench::RatioReporter::figure(
                name, score(recordings[i], results[i].ours[0]).falsePerHour(), "<=", 1.0);
        }
    }
    return ok ? 0 : 1;
}
