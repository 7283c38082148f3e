#include "detect/echo_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace detect {
namespace {

// How far around the band the clicks are looked for, so that a narrow band still sees them.
constexpr double clickMarginHz = 500;

std::size_t columnsIn(double seconds, const SpectrumLayout& layout) {
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds / layout.hopSeconds())));
}

std::size_t atLeastOne(int count) {
    return static_cast<std::size_t>(std::max(count, 1));
}

} // namespace

EchoDetector::EchoDetector(const SpectrumLayout& layout, const DetectorSettings& settings)
    : layout_(layout), settings_(settings) {
    checkBand(settings.band, layout.sampleRate, "the audio");
    neighbours_ = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::round(settings.neighbourHz / layout.binHz())));
    const std::size_t bandLow = layout.binOf(settings.band.lowHz);
    const std::size_t bandHigh = layout.binOf(settings.band.highHz);
    const std::size_t edge = neighbours_ + 1;
    first_ = std::min(layout.binOf(settings.band.lowHz - clickMarginHz),
                      bandLow > edge ? bandLow - edge : 0);
    const std::size_t last = std::max(layout.binOf(settings.band.highHz + clickMarginHz),
                                      std::min(bandHigh + edge, layout.bins() - 1));
    bandFrom_ = bandLow - first_;
    bandTo_ = bandHigh + 1 - first_;
    const std::size_t bins = last + 1 - first_;

    windowColumns_ = layout.fftSize / layout.hop;
    longColumns_ = atLeastOne(settings.averageColumns);
    shortColumns_ = std::min(atLeastOne(settings.shortColumns), longColumns_);
    holdColumns_ = columnsIn(settings.holdSeconds, layout);
    maxColumns_ = columnsIn(settings.maxSeconds, layout);
    floor_.emplace(bins, columnsIn(1.0, layout), layout.hopSeconds() / settings.floorSeconds,
                   settings.floorLimitDb);

    // A bin holds the noise of binHz times the window's noise bandwidth (1.5 bins for Hann); a
    // tone of SNR s (in 50 Hz) lifts the bin's mean power by that ratio over the noise in it.
    snrOffset_ = 10 * std::log10(1.5 * layout.binHz() / 50);
    const auto levelOf = [this](double snrDb) {
        return static_cast<float>(10 * std::log10(1 + std::pow(10.0, (snrDb - snrOffset_) / 10)));
    };
    startLevel_ = levelOf(settings.thresholdDb);
    endLevel_ = levelOf(settings.thresholdDb - settings.hysteresisDb);
    riseLevel_ = levelOf(settings.thresholdDb - settings.riseDb);
    clickLevel_ = static_cast<float>(settings.clickDb);
    shortWeight_ = std::pow(10.0, -settings.shortMarginDb / 10);

    sorted_.resize(bins);
    longSum_.resize(bins);
    shortSum_.resize(bins);
    const std::size_t rise = columnsIn(settings.riseSeconds, layout) + longColumns_;
    history_.resize(std::max(windowColumns_ + longColumns_ + 1, rise + 1));
    for (Column& column : history_) {
        column.power.resize(bins);
        column.excess.resize(bins);
    }
}

const EchoDetector::Column& EchoDetector::past(std::size_t age) const {
    return history_[(next_ + history_.size() - 1 - age) % history_.size()];
}

void EchoDetector::average(Column& column) {
    // Running sums over the last columns: the one that leaves each span is taken out again.
    for (std::size_t i = 0; i < column.power.size(); ++i) {
        longSum_[i] += column.power[i];
        shortSum_[i] += column.power[i];
    }
    if (seen_ > longColumns_) {
        const std::vector<float>& leaving = past(longColumns_).power;
        std::transform(longSum_.begin(), longSum_.end(), leaving.begin(), longSum_.begin(),
                       std::minus<>());
    }
    if (seen_ > shortColumns_) {
        const std::vector<float>& leaving = past(shortColumns_).power;
        std::transform(shortSum_.begin(), shortSum_.end(), leaving.begin(), shortSum_.begin(),
                       std::minus<>());
    }
    if (seen_ < longColumns_) {
        return;
    }
    // The long average for what lasts, the short one, held to a higher level, for what does not.
    const double longShare = 1.0 / static_cast<double>(longColumns_);
    const double shortShare = shortWeight_ / static_cast<double>(shortColumns_);
    for (std::size_t i = 0; i < column.excess.size(); ++i) {
        const double mean = std::max(longSum_[i] * longShare, shortSum_[i] * shortShare);
        column.excess[i] = static_cast<float>(10 * std::log10(mean / (*floor_)[i] + 1e-30));
    }
}

float EchoDetector::neighbourMax(const Column& column, std::size_t bin, std::size_t* where) const {
    const std::size_t from = bin > neighbours_ ? bin - neighbours_ : 0;
    const std::size_t to = std::min(bin + neighbours_ + 1, column.excess.size());
    const auto best = std::max_element(column.excess.begin() + static_cast<std::ptrdiff_t>(from),
                                       column.excess.begin() + static_cast<std::ptrdiff_t>(to));
    if (where != nullptr) {
        *where = static_cast<std::size_t>(best - column.excess.begin());
    }
    return *best;
}

bool EchoDetector::roseFast(std::size_t bin) const {
    const std::size_t from = bin > neighbours_ ? bin - neighbours_ : 0;
    const std::size_t to = std::min(bin + neighbours_ + 1, sorted_.size());
    double sum = 0;
    std::size_t count = 0;
    // Columns whose average could hold the echo itself are left out.
    for (std::size_t age = windowColumns_ + longColumns_; age < std::min(seen_, history_.size());
         ++age) {
        const Column& column = past(age);
        if (!column.counts) {
            continue;
        }
        for (std::size_t k = from; k < to; ++k) {
            sum += std::pow(10.0, column.excess[k] / 10);
        }
        count += to - from;
    }
    return count == 0 || 10 * std::log10(sum / static_cast<double>(count)) < riseLevel_;
}

std::optional<Detection> EchoDetector::take(const Spectrum& spectrum) {
    Column& column = history_[next_];
    next_ = (next_ + 1) % history_.size();
    ++seen_;
    column.seconds = spectrum.seconds;
    column.counts = false;
    std::copy_n(spectrum.power.begin() + static_cast<std::ptrdiff_t>(first_), column.power.size(),
                column.power.begin());
    average(column);
    if (!floor_->learned() || seen_ < longColumns_) {
        floor_->follow(column.power);
        return std::nullopt;
    }

    std::copy(column.excess.begin(), column.excess.end(), sorted_.begin());
    const auto middle = sorted_.begin() + static_cast<std::ptrdiff_t>(sorted_.size() / 2);
    std::nth_element(sorted_.begin(), middle, sorted_.end());
    if (*middle > clickLevel_) {
        // A click: it neither starts, carries nor ends an echo, and the floor ignores it. An
        // echo begun on its rising edge was the click.
        sinceClick_ = 0;
        if (active_) {
            ++age_;
            active_ = age_ > windowColumns_;
        }
        return std::nullopt;
    }
    column.counts = true;
    ++sinceClick_;

    if (active_) {
        ++age_;
        std::size_t where = bin_;
        if (neighbourMax(column, bin_, &where) >= endLevel_) {
            sinceAbove_ = 0;
            ++above_;
            lastSeconds_ = column.seconds;
            bin_ = where;
            peak(column);
        } else {
            ++sinceAbove_;
        }
        follow(column);
        if (sinceAbove_ > holdColumns_) {
            return end();
        }
        if (age_ > maxColumns_) {
            const std::size_t from = bin_ > neighbours_ ? bin_ - neighbours_ : 0;
            floor_->reset(column.power, from, std::min(bin_ + neighbours_ + 1, sorted_.size()));
            active_ = false;
        }
        return std::nullopt;
    }

    floor_->follow(column.power);
    if (sinceClick_ <= windowColumns_) {
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    for (std::size_t k = bandFrom_; k < bandTo_; ++k) {
        const float excess = column.excess[k];
        if (excess >= startLevel_ && (!best || excess > column.excess[*best]) && roseFast(k)) {
            best = k;
        }
    }
    if (best) {
        start(*best);
    }
    return std::nullopt;
}

void EchoDetector::start(std::size_t bin) {
    active_ = true;
    bin_ = bin;
    age_ = 0;
    sinceAbove_ = 0;
    above_ = 1;
    peak_.snrDb = -std::numeric_limits<double>::infinity();
    startSeconds_ = lastSeconds_ = past(0).seconds;
    peak(past(0));
    // The averages reach the level a little after the echo began: its first columns may lie
    // just below the starting level.
    const std::size_t back = std::min({windowColumns_ + longColumns_, seen_, history_.size()});
    for (std::size_t age = 1; age < back; ++age) {
        const Column& column = past(age);
        if (!column.counts || neighbourMax(column, bin) < endLevel_) {
            break;
        }
        startSeconds_ = column.seconds;
        peak(column);
        ++above_;
    }
}

void EchoDetector::peak(const Column& column) {
    // The strongest single column near the echo's tone, its frequency and power between the
    // bins from a parabola through the levels of the bin and its neighbours.
    const std::size_t from = bin_ > neighbours_ ? bin_ - neighbours_ : 0;
    const std::size_t to = std::min(bin_ + neighbours_ + 1, column.power.size());
    const auto strongest =
        std::max_element(column.power.begin() + static_cast<std::ptrdiff_t>(from),
                         column.power.begin() + static_cast<std::ptrdiff_t>(to));
    const auto bin = static_cast<std::size_t>(strongest - column.power.begin());
    const auto level = [&](std::size_t k) { return 10 * std::log10(column.power[k] + 1e-30); };
    double offset = 0;
    double peakLevel = level(bin);
    if (bin > 0 && bin + 1 < column.power.size()) {
        const double left = level(bin - 1);
        const double right = level(bin + 1);
        const double curve = left - 2 * peakLevel + right;
        if (curve < 0) {
            offset = std::clamp(0.5 * (left - right) / curve, -0.5, 0.5);
            peakLevel -= 0.25 * (left - right) * offset;
        }
    }
    // The tone's share of the bin: what stands above the noise in it.
    const double overNoise = std::pow(10.0, peakLevel / 10) / (*floor_)[bin] - 1;
    const double snr = 10 * std::log10(std::max(overNoise, 1e-3)) + snrOffset_;
    if (snr > peak_.snrDb) {
        peak_.snrDb = snr;
        peak_.peakHz = (static_cast<double>(first_ + bin) + offset) * layout_.binHz();
    }
}

void EchoDetector::follow(const Column& column) {
    const std::size_t from = bin_ > neighbours_ + 1 ? bin_ - neighbours_ - 1 : 0;
    floor_->follow(column.power, from, bin_ + neighbours_ + 2);
}

std::optional<Detection> EchoDetector::end() {
    active_ = false;
    if (above_ < settings_.minColumns) {
        return std::nullopt;
    }
    Detection detection = peak_;
    detection.startSeconds = startSeconds_;
    detection.seconds = std::max(lastSeconds_ - startSeconds_, layout_.hopSeconds());
    return detection;
}

std::optional<Detection> EchoDetector::interrupt() {
    seen_ = 0;
    std::fill(longSum_.begin(), longSum_.end(), 0.0);
    std::fill(shortSum_.begin(), shortSum_.end(), 0.0);
    sinceClick_ = windowColumns_ + 1;
    return active_ ? end() : std::nullopt;
}

} // namespace detect
