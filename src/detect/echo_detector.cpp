// SPDX-License-Identifier: MIT
#include "detect/echo_detector.h"

#include "detect/span_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace detect {
namespace {

// How far around the band the clicks are looked for, so that a narrow band still sees them.
constexpr double clickMarginHz = 500;
// The median of a column's power over the floor, in noise alone: the exponential's, ln 2.
constexpr float noiseMedian = std::numbers::ln2_v<float>;

std::size_t columnsIn(double seconds, const SpectrumLayout& layout) {
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds / layout.hopSeconds())));
}

float ratioOf(double db) {
    return static_cast<float>(std::pow(10.0, db / 10));
}

} // namespace

EchoDetector::EchoDetector(const SpectrumLayout& layout, const DetectorSettings& settings)
    : layout_(layout), settings_(settings),
      bank_(layout, settings.shortestDecaySeconds, settings.longestDecaySeconds) {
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
    sumFrom_ = bandFrom_ > neighbours_ ? bandFrom_ - neighbours_ : 0;
    sumTo_ = std::min(bandTo_ + neighbours_, bins);

    windowColumns_ = layout.fftSize / layout.hop;
    riseColumns_ = columnsIn(settings.riseSeconds, layout);
    climbColumns_ = columnsIn(settings.climbSeconds, layout);
    holdColumns_ = columnsIn(settings.holdSeconds, layout);
    toneHz_ = static_cast<double>(neighbours_) * layout.binHz();
    maxColumns_ = columnsIn(settings.maxSeconds, layout);
    floor_.emplace(bins, columnsIn(1.0, layout), layout.hopSeconds() / settings.floorSeconds,
                   settings.floorLimitDb);

    // A bin holds the noise of binHz times the window's noise bandwidth (1.5 bins for Hann); a
    // tone of SNR s (in 50 Hz) lifts the bin's mean power by that ratio over the noise in it.
    snrOffset_ = 10 * std::log10(1.5 * layout.binHz() / 50);
    const auto columnLevel = [this](double snrDb) {
        return 1 + std::pow(10.0, (snrDb - snrOffset_) / 10);
    };
    for (std::size_t span = 1;
         span <= static_cast<std::size_t>(std::max(settings.longestColumns, 1)); span *= 2) {
        spans_.push_back(span);
    }
    // Echoes are looked for, followed and ended at levels of their own, whatever the threshold:
    // the threshold only tells which of them count, so a lower one counts every echo a higher
    // one does.
    floorSpread_ = floorVariance(layout, layout.hopSeconds() / settings.floorSeconds);
    searchLevels_ = bank_.levels(columnLevel(lowestThresholdDb), floorSpread_);
    countDb_ = std::max(settings.thresholdDb, lowestThresholdDb);
    countLevels_ = bank_.levels(columnLevel(countDb_), floorSpread_);
    followLevels_ =
        spanLevels(layout, spans_, columnLevel(lowestThresholdDb - settings.hysteresisDb));
    riseLevel_ = ratioOf(settings.riseDb);
    clickLevel_ = ratioOf(settings.clickDb);

    sorted_.resize(bins);
    held_.resize(bins);
    sums_.assign(spans_.size(), std::vector<double>(bins));
    means_.assign(bank_.size(), std::vector<float>(bins));
    reached_.resize(bank_.size());
    // The longest span's columns, and for a start found as far back as it may lie (and a part of
    // the echo before it, a hold and a span earlier), the window before it and the rise.
    history_.resize(std::max(2 * spans_.back() + holdColumns_, bank_.longestReach()) +
                    climbColumns_ + windowColumns_ + riseColumns_ + 1);
    for (Column& column : history_) {
        column.power.resize(bins);
        column.ratio.resize(bins);
        column.floor.resize(bins);
    }
}

const EchoDetector::Column& EchoDetector::past(std::size_t age) const {
    return history_[(next_ + history_.size() - 1 - age) % history_.size()];
}

bool EchoDetector::isClick(Column& column, bool steady) {
    for (std::size_t k = 0; k < column.power.size(); ++k) {
        column.ratio[k] = column.power[k] / (*floor_)[k];
    }
    std::copy(column.ratio.begin(), column.ratio.end(), sorted_.begin());
    const auto middle = sorted_.begin() + static_cast<std::ptrdiff_t>(sorted_.size() / 2);
    std::nth_element(sorted_.begin(), middle, sorted_.end());
    const float lift = *middle / noiseMedian;
    column.counts = steady && lift <= clickLevel_;
    if (!column.counts) {
        // A click: the averages take it for the noise it hid.
        for (std::size_t k = 0; k < column.power.size(); ++k) {
            column.power[k] = (*floor_)[k];
        }
        std::fill(column.ratio.begin(), column.ratio.end(), 1.0F);
    }
    return !column.counts;
}

void EchoDetector::addToSums(const Column& column) {
    // Running sums over the last columns: the one that leaves each span is taken out again.
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        std::vector<double>& sum = sums_[s];
        for (std::size_t k = sumFrom_; k < sumTo_; ++k) {
            sum[k] += column.power[k];
        }
        if (seen_ > spans_[s]) {
            const std::vector<float>& leaving = past(spans_[s]).power;
            for (std::size_t k = sumFrom_; k < sumTo_; ++k) {
                sum[k] -= leaving[k];
            }
        }
    }
}

std::optional<Detection> EchoDetector::take(const Spectrum& spectrum) {
    Column& column = history_[next_];
    next_ = (next_ + 1) % history_.size();
    ++seen_;
    column.seconds = spectrum.seconds;
    std::copy_n(spectrum.power.begin() + static_cast<std::ptrdiff_t>(first_), column.power.size(),
                column.power.begin());
    std::copy(floor_->values().begin(), floor_->values().end(), column.floor.begin());
    if (!floor_->learned()) {
        floor_->follow(column.power);
        column.counts = false;
        std::fill(column.ratio.begin(), column.ratio.end(), 1.0F);
        addToSums(column);
        return std::nullopt;
    }

    const bool click = isClick(column, spectrum.steady);
    addToSums(column);
    if (click) {
        // It neither starts, carries nor ends an echo, and the floor ignores it. An echo found
        // on its rising edge was the click.
        sinceClick_ = 0;
        if (active_) {
            ++age_;
            active_ = age_ > windowColumns_;
        }
        return std::nullopt;
    }
    ++sinceClick_;

    if (active_) {
        ++age_;
        carryOn(column);
        if (sinceAbove_ > holdColumns_) {
            return settle(end(), counted_);
        }
        if (age_ > maxColumns_) {
            const std::size_t from = bin_ > neighbours_ ? bin_ - neighbours_ : 0;
            floor_->reset(column.power, from, std::min(bin_ + neighbours_ + 1, sorted_.size()));
            active_ = false;
        }
        return std::nullopt;
    }

    search(sinceClick_ > windowColumns_);
    if (!active_) {
        floor_->follow(column.power);
        if (pending_ &&
            column.seconds - pending_->startSeconds - pending_->seconds > settings_.fadeSeconds) {
            return release();
        }
    }
    return std::nullopt;
}

void EchoDetector::hold(std::size_t bin, std::size_t reach) {
    const std::size_t from = bin > reach ? bin - reach : 0;
    std::fill(held_.begin() + static_cast<std::ptrdiff_t>(from),
              held_.begin() + static_cast<std::ptrdiff_t>(std::min(bin + reach + 1, held_.size())),
              1);
}

void EchoDetector::filterMeans(std::size_t from, std::size_t to) {
    const auto row = [this](std::size_t age) { return std::span<const float>(past(age).ratio); };
    for (std::size_t d = 0; d < bank_.size() && bank_.reach(d) <= seen_; ++d) {
        bank_.mean(d, row, from, to, means_[d]);
    }
}

bool EchoDetector::reachesThreshold(std::size_t from, std::size_t to) {
    bool reaches = false;
    for (std::size_t d = 0; d < bank_.size() && bank_.reach(d) <= seen_; ++d) {
        for (std::size_t k = from; k < to; ++k) {
            reached_[d] = std::max(reached_[d], means_[d][k]);
        }
        reaches = reaches || reached_[d] >= countLevels_[d];
    }
    return reaches;
}

double EchoDetector::countsToDb() const {
    // Each filter's level of its highest mean, as a threshold: the inverse of columnLevel.
    double highest = countDb_;
    for (std::size_t d = 0; d < bank_.size(); ++d) {
        if (reached_[d] >= countLevels_[d]) {
            const double single = bank_.singleLevel(d, reached_[d], floorSpread_);
            highest = std::max(highest, snrOffset_ + 10 * std::log10(single - 1));
        }
    }
    return highest;
}

void EchoDetector::search(bool mayStart) {
    candidates_.clear();
    filterMeans(bandFrom_, bandTo_);
    for (std::size_t k = bandFrom_; k < bandTo_; ++k) {
        Candidate best{k, 0, 0};
        for (std::size_t d = 0; d < bank_.size() && bank_.reach(d) <= seen_; ++d) {
            const double over = means_[d][k] / searchLevels_[d];
            if (over > best.over) {
                best = {k, d, over};
            }
        }
        if (best.over >= 1) {
            candidates_.push_back(best);
        }
    }
    if (!mayStart) {
        return;
    }
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.over > b.over; });
    for (const Candidate& candidate : candidates_) {
        const std::size_t onset = onsetAge(candidate);
        if (cameOutOfNoise(candidate.bin, onset)) {
            startAt(candidate.bin, earlierOnset(candidate.bin, onset));
            return;
        }
    }
}

std::size_t EchoDetector::onsetAge(const Candidate& candidate) const {
    // The filter's mean weighs the echo by where it stands in the filter's reach, and a strong
    // echo that has only begun stands far above it: the change point at the filter's mean gives
    // the stretch the echo may hold, and the stretch's own mean its level.
    const std::size_t bin = candidate.bin;
    const std::size_t limit = std::min(seen_, bank_.reach(candidate.filter) + climbColumns_);
    const std::size_t first = changePoint(bin, 0, means_[candidate.filter][bin], limit);
    double sum = 0;
    for (std::size_t age = 0; age <= first; ++age) {
        sum += past(age).ratio[bin];
    }
    const double mean = sum / static_cast<double>(first + 1);
    return mean > means_[candidate.filter][bin] ? changePoint(bin, 0, mean, limit) : first;
}

std::size_t EchoDetector::changePoint(std::size_t bin, std::size_t newest, double mean,
                                      std::size_t limit) const {
    // The start is where the power over the floor, summed from the newest column back less the
    // onset level a column, stands highest: before it, columns add less than that on average.
    // The level is where a column is as likely the echo's (of that mean) as the noise's: the
    // two exponential distributions' likelihoods meet there.
    const double level = mean * std::log(mean) / (mean - 1);
    double sum = 0;
    double best = -std::numeric_limits<double>::infinity();
    std::size_t onset = newest;
    for (std::size_t age = newest; age < limit; ++age) {
        sum += past(age).ratio[bin] - level;
        if (sum > best) {
            best = sum;
            onset = age;
        }
    }
    return onset;
}

std::size_t EchoDetector::earlierOnset(std::size_t bin, std::size_t onset) const {
    // A slow rise, or a fade soon after it, can keep the echo's first part under the level it
    // starts at; a part that stood over the level it goes on at, and ended at most a hold before
    // the start found, began the echo. Spans of 8 columns and more: the noise's shorter peaks
    // are too many to trust for it.
    const std::size_t limit = std::min(seen_, history_.size() - windowColumns_ - riseColumns_);
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const std::size_t span = spans_[s];
        if (span < 8) {
            continue;
        }
        // Past the columns whose window still holds the start found.
        const std::size_t first = onset + windowColumns_;
        double sum = 0;
        for (std::size_t age = first; age < limit; ++age) {
            sum += past(age).ratio[bin];
            if (age + 1 < first + span) {
                continue;
            }
            if (age + 1 > first + span) {
                sum -= past(age - span).ratio[bin];
            }
            const std::size_t newest = age + 1 - span;
            if (newest > onset + holdColumns_) {
                break;
            }
            const double mean = sum / static_cast<double>(span);
            if (mean >= followLevels_[s]) {
                // Where it began: a change point at the faintest level an echo goes on at, for
                // a short part's mean stands above the rest of it.
                const std::size_t earlier = changePoint(bin, newest, followLevels_[s], limit);
                return earlier > onset && cameOutOfNoise(bin, earlier) ? earlier : onset;
            }
        }
    }
    return onset;
}

bool EchoDetector::cameOutOfNoise(std::size_t bin, std::size_t onset) const {
    // The tone's own bin only: a tone beside it, steady or drifting, may have stood there for
    // long, and an echo is still new.
    const std::size_t from = onset + windowColumns_;
    const std::size_t to = std::min({from + riseColumns_, seen_, history_.size()});
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t age = from; age < to; ++age) {
        const Column& column = past(age);
        if (column.counts) {
            sum += column.ratio[bin];
            ++count;
        }
    }
    if (to <= from) {
        return true; // the audio has just begun
    }
    // Too few columns to tell (clicks, the gain stepping): the tone may have stood there before.
    return 2 * count >= to - from && sum < riseLevel_ * static_cast<double>(count);
}

void EchoDetector::startAt(std::size_t bin, std::size_t onset) {
    active_ = true;
    std::ranges::fill(reached_, 0.0F);
    counted_ = reachesThreshold(bin, bin + 1);
    // The filters found the echo some columns after it began, and the floor has learnt from
    // those: around its tone it goes back to where it stood before.
    const std::size_t before = std::min(onset + windowColumns_, seen_ - 1);
    const std::size_t reach = neighbours_ + 1;
    floor_->reset(past(before).floor, bin > reach ? bin - reach : 0,
                  std::min(bin + reach + 1, held_.size()));
    bin_ = startBin_ = bin;
    age_ = 0;
    sinceAbove_ = 0;
    peak_.snrDb = -std::numeric_limits<double>::infinity();
    startSeconds_ = past(onset).seconds;
    lastSeconds_ = past(0).seconds;
    for (std::size_t age = 0; age <= onset; ++age) {
        if (past(age).counts) {
            peak(past(age));
        }
    }
}

void EchoDetector::carryOn(const Column& column) {
    const std::size_t low = startBin_ > neighbours_ ? startBin_ - neighbours_ : 0;
    const std::size_t high = std::min(startBin_ + neighbours_ + 1, sumTo_);
    double best = 0;
    std::size_t bestSpan = 0;
    for (std::size_t k = low; k < high; ++k) {
        const double perColumn = 1 / (*floor_)[k];
        for (std::size_t s = 0; s < spans_.size() && spans_[s] <= seen_; ++s) {
            const double over =
                sums_[s][k] * perColumn / (static_cast<double>(spans_[s]) * followLevels_[s]);
            if (over > best) {
                best = over;
                bestSpan = s;
                bin_ = k;
            }
        }
    }
    if (age_ <= bank_.longestReach()) {
        // Whether it counts is told at its start: at its own tone, while the longest filter
        // still holds its first column. A tone beside it later is not its strength. Told on
        // after it counts, for the highest threshold at which it would.
        const std::size_t from = startBin_ > 0 ? startBin_ - 1 : 0;
        const std::size_t to = std::min(startBin_ + 2, sumTo_);
        filterMeans(from, to);
        counted_ = reachesThreshold(from, to);
    }
    if (best >= 1) {
        sinceAbove_ = 0;
        // The span's middle: an average of the last columns holds the tone of their time.
        lastSeconds_ = std::max(lastSeconds_,
                                column.seconds - 0.5 * static_cast<double>(spans_[bestSpan] - 1) *
                                                     layout_.hopSeconds());
        peak(column);
    } else {
        ++sinceAbove_;
    }
    std::fill(held_.begin(), held_.end(), 0);
    hold(startBin_, neighbours_ + 1);
    floor_->follow(column.power, held_);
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

Detection EchoDetector::end() {
    active_ = false;
    Detection detection = peak_;
    detection.startSeconds = startSeconds_;
    detection.seconds = std::max(lastSeconds_ - startSeconds_, layout_.hopSeconds());
    // A part that does not count is given only within an echo that does, whose own is higher.
    detection.countsToDb = counted_ ? countsToDb() : -std::numeric_limits<double>::infinity();
    return detection;
}

std::optional<Detection> EchoDetector::release() {
    const bool counted = std::exchange(pendingCounted_, false);
    std::optional<Detection> part = std::exchange(pending_, std::nullopt);
    return counted ? part : std::nullopt;
}

std::optional<Detection> EchoDetector::settle(const Detection& part, bool counted) {
    if (pending_) {
        // A fade shorter than the parts it lies between is one echo's: it goes on.
        const double gap = part.startSeconds - pending_->startSeconds - pending_->seconds;
        const double allowed = std::min(
            settings_.fadeSeconds, settings_.fadeShare * std::min(pending_->seconds, part.seconds));
        if (gap <= allowed && std::abs(part.peakHz - pending_->peakHz) <= toneHz_) {
            Detection whole = part.snrDb > pending_->snrDb ? part : *pending_;
            whole.countsToDb = std::max(part.countsToDb, pending_->countsToDb);
            whole.startSeconds = pending_->startSeconds;
            whole.seconds = part.startSeconds + part.seconds - pending_->startSeconds;
            pending_ = whole;
            pendingCounted_ = pendingCounted_ || counted;
            return std::nullopt;
        }
    }
    std::optional<Detection> before = release();
    pending_ = part;
    pendingCounted_ = counted;
    return before;
}

std::vector<Detection> EchoDetector::interrupt() {
    seen_ = 0;
    for (std::vector<double>& sum : sums_) {
        std::fill(sum.begin(), sum.end(), 0.0);
    }
    sinceClick_ = windowColumns_ + 1;
    std::vector<Detection> ended;
    if (active_) {
        if (auto before = settle(end(), counted_)) {
            ended.push_back(*before);
        }
    }
    if (auto last = release()) {
        ended.push_back(*last);
    }
    return ended;
}

} // namespace detect
