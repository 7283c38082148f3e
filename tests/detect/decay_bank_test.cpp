// SPDX-License-Identifier: MIT
#include "detect/decay_bank.h"
#include "detect/span_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const detect::SpectrumLayout layout = detect::SpectrumLayout::forRate(48000);

// A single column's power over its mean is exponential: its level is the one asked for, over
// an exact floor or not; a longer mean over an uncertain floor asks more of itself, for its own
// spread is small beside the floor's.
TEST(DecayBank, OneColumnKeepsItsLevelAndAnUncertainFloorRaisesTheOthers) {
    const std::vector<double> one = detect::noiseShares(layout, std::vector<double>{1.0});
    const std::vector<double> many = detect::noiseShares(layout, std::vector<double>(30, 1.0));
    for (const double level : {5.0, 12.0, 18.9, 25.0}) {
        EXPECT_NEAR(detect::meanLevel(one, level, 0), level, 1e-6 * level) << level;
        EXPECT_NEAR(detect::meanLevel(one, level, 0.01), level, 1e-6 * level) << level;
        EXPECT_GT(detect::meanLevel(many, level, 0.01), 1.02 * detect::meanLevel(many, level, 0))
            << level;
    }
    // An average of 2 s of columns at 3 s: about one part in 300 of the power's variance.
    const double spread = detect::floorVariance(layout, layout.hopSeconds() / 3);
    EXPECT_GT(spread, 0.002);
    EXPECT_LT(spread, 0.006);
}

// The single level back from a mean's level, for the threshold an echo would still count at: of
// one column the same, of a long mean the single level it was taken at.
TEST(DecayBank, TheSingleLevelIsTheMeanLevelsInverse) {
    const std::vector<double> one = detect::noiseShares(layout, std::vector<double>{1.0});
    const std::vector<double> many = detect::noiseShares(layout, std::vector<double>(30, 1.0));
    const double spread = detect::floorVariance(layout, layout.hopSeconds() / 3);
    for (const double level : {1.5, 5.0, 12.0, 25.0, 400.0}) {
        EXPECT_NEAR(detect::singleLevel(one, level, spread), level, 1e-6 * level) << level;
        const double mean = detect::meanLevel(many, level, spread);
        EXPECT_LT(mean, level) << level;
        EXPECT_NEAR(detect::singleLevel(many, mean, spread), level, 1e-6 * level) << level;
    }
    const detect::DecayBank bank(layout, 0.025, 0.2);
    const std::vector<double> levels = bank.levels(12, spread);
    for (std::size_t d = 0; d < bank.size(); ++d) {
        EXPECT_NEAR(bank.singleLevel(d, levels[d], spread), 12, 1e-5) << "filter " << d;
        EXPECT_GT(bank.singleLevel(d, levels[d] * 1.01, spread), 12) << "filter " << d;
    }
}

// The shares are the eigenvalues of the weights within the columns' correlation: they keep the
// mean (their sum) and the variance (their squares' sum) of the weighted mean.
TEST(DecayBank, TheNoiseSharesKeepTheMeanAndTheVariance) {
    const std::vector<double> weights{1.0, 0.6, 0.36, 0.2, 0.1, 0.05};
    const std::vector<double> shares = detect::noiseShares(layout, weights);
    double total = 0;
    for (const double w : weights) {
        total += w;
    }
    double variance = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        for (std::size_t j = 0; j < weights.size(); ++j) {
            const double r = detect::windowOverlap(layout, i > j ? i - j : j - i);
            variance += weights[i] * weights[j] * r * r / (total * total);
        }
    }
    double sum = 0;
    double squares = 0;
    for (const double s : shares) {
        EXPECT_GE(s, -1e-12);
        sum += s;
        squares += s * s;
    }
    EXPECT_NEAR(sum, 1, 1e-9);
    EXPECT_NEAR(squares, variance, 1e-9);
}

TEST(DecayBank, LongerDecaysReachFurtherAndNeedLessOfTheirMean) {
    const detect::DecayBank bank(layout, 0.05, 0.8);
    ASSERT_EQ(bank.size(), 5U);
    const std::vector<double> levels = bank.levels(18.9, 0);
    for (std::size_t d = 1; d < bank.size(); ++d) {
        EXPECT_GT(bank.reach(d), bank.reach(d - 1)) << d;
        EXPECT_LT(levels[d], levels[d - 1]) << d;
        EXPECT_GT(levels[d], 1) << d;
    }
    // Three power time constants: 0.8 s of amplitude is 0.4 s of power, 37.5 columns of 10.7 ms.
    EXPECT_EQ(bank.reach(4), 113U);
    EXPECT_LT(levels[0], 18.9);
}

// A filter's mean is a weighted mean: a steady row gives itself back, and a decaying echo that
// begins at the filter's start stands higher under it than one that begins at its end.
TEST(DecayBank, MeansWeighTheStartMost) {
    const detect::DecayBank bank(layout, 0.1, 0.1);
    const std::size_t reach = bank.reach(0);
    std::vector<std::vector<float>> rows(reach, std::vector<float>(3, 2.0F));
    for (std::size_t age = 0; age < reach; ++age) {
        rows[age][1] = age == reach - 1 ? 50.0F : 1.0F; // at the start
        rows[age][2] = age == 0 ? 50.0F : 1.0F;         // at the newest column
    }
    std::vector<float> out(3);
    bank.mean(
        0, [&](std::size_t age) { return std::span<const float>(rows[age]); }, 0, 3, out);
    EXPECT_NEAR(out[0], 2.0F, 1e-5F);
    EXPECT_GT(out[1], 5 * out[2]);
    EXPECT_GT(out[2], 1.0F);
}

} // namespace
