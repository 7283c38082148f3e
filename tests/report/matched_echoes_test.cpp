// SPDX-License-Identifier: MIT
// The hand's echoes and the detector's matched within a second, and the verdicts given to them.

#include "report/counting/matched_echoes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using report::DetectedEcho;
using report::HandEcho;
using report::MatchedEcho;

// Each echo as "h<start>", "m<start>" or "h<start>+m<start>", in the order matched.
std::string shown(const std::vector<MatchedEcho>& echoes) {
    std::string text;
    for (const MatchedEcho& echo : echoes) {
        text += text.empty() ? "" : " ";
        if (echo.hand) {
            text += "h" + std::to_string(echo.hand->startMs);
        }
        if (echo.machine) {
            text += (echo.hand ? "+m" : "m") + std::to_string(echo.machine->startMs);
        }
    }
    return text;
}

struct MatchCase {
    const char* what;
    std::vector<std::int64_t> hand;
    std::vector<std::int64_t> machine;
    const char* matched;
};

class Matching : public testing::TestWithParam<MatchCase> {};

TEST_P(Matching, PairsTheEchoesWithinASecond) {
    const MatchCase& c = GetParam();
    std::vector<HandEcho> hand;
    for (const std::int64_t ms : c.hand) {
        hand.push_back({ms, 300});
    }
    std::vector<DetectedEcho> machine;
    for (const std::int64_t ms : c.machine) {
        machine.push_back({ms, 0.4, 1000, 12});
    }
    EXPECT_EQ(shown(report::matchEchoes(hand, machine)), c.matched) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Matching,
    testing::Values(
        MatchCase{"none", {}, {}, ""}, MatchCase{"the hand's alone", {5000}, {}, "h5000"},
        MatchCase{"the detector's alone", {}, {5000}, "m5000"},
        MatchCase{"a second after", {5000}, {6000}, "h5000+m6000"},
        MatchCase{"a second before", {5000}, {4000}, "h5000+m4000"},
        MatchCase{"just over a second: two echoes", {5000}, {6001}, "h5000 m6001"},
        MatchCase{"just over a second before", {5000}, {3999}, "m3999 h5000"},
        MatchCase{"the nearer hand echo takes it", {5000, 5800}, {5900}, "h5000 h5800+m5900"},
        MatchCase{"the nearer detector's echo takes it", {5000}, {4100, 4900}, "m4100 h5000+m4900"},
        MatchCase{"each its own",
                  {1000, 3000, 9000},
                  {1200, 3100, 20000},
                  "h1000+m1200 h3000+m3100 h9000 m20000"},
        MatchCase{"in any order given", {9000, 1000}, {1200, 8500}, "h1000+m1200 h9000+m8500"},
        MatchCase{
            "one detector's echo for one hand echo", {5000, 5500}, {5200}, "h5000+m5200 h5500"}),
    [](const testing::TestParamInfo<MatchCase>& param) { return std::to_string(param.index); });

TEST(Matching, NamesTheSourceAndTheStartOfEach) {
    const std::vector<MatchedEcho> echoes =
        report::matchEchoes({{5000, 300}, {9000, 200}}, {{5400, 0.4, 1000, 12}, {20000}});
    ASSERT_EQ(echoes.size(), 3U);
    EXPECT_EQ(echoes[0].source(), report::EchoSource::both);
    EXPECT_EQ(echoes[0].startMs(), 5000) << "the hand's start, under which the verdict is kept";
    EXPECT_EQ(echoes[1].source(), report::EchoSource::hand);
    EXPECT_EQ(echoes[2].source(), report::EchoSource::machine);
    EXPECT_EQ(echoes[2].startMs(), 20000);
    EXPECT_EQ(echoes[0].reviewRow(core::Verdict::echo),
              (core::ReviewRow{5000, core::ReviewSource::both, core::Verdict::echo}));
}

struct VerdictCase {
    const char* what;
    std::vector<core::ReviewRow> rows;
    std::optional<core::Verdict> verdict; // of the echo of both, h5000+m5400
    bool real;
};

class Verdicts : public testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, GoToTheEchoOfEitherStart) {
    const VerdictCase& c = GetParam();
    std::vector<MatchedEcho> echoes = report::matchEchoes({{5000, 300}}, {{5400, 0.4, 1000, 12}});
    report::applyVerdicts(echoes, c.rows);
    ASSERT_EQ(echoes.size(), 1U);
    EXPECT_EQ(echoes[0].verdict, c.verdict) << c.what;
    EXPECT_EQ(echoes[0].real(), c.real) << c.what;
}

using core::ReviewSource;
using core::Verdict;

INSTANTIATE_TEST_SUITE_P(
    Cases, Verdicts,
    testing::Values(VerdictCase{"none: the hand heard it", {}, std::nullopt, true},
                    VerdictCase{"its own row",
                                {{5000, ReviewSource::both, Verdict::notEcho}},
                                Verdict::notEcho,
                                false},
                    VerdictCase{"one given while the hand's stood alone",
                                {{5000, ReviewSource::hand, Verdict::echo}},
                                Verdict::echo,
                                true},
                    VerdictCase{"one given to the detector's start",
                                {{5400, ReviewSource::machine, Verdict::notEcho}},
                                Verdict::notEcho,
                                false},
                    VerdictCase{"another echo's",
                                {{6400, ReviewSource::machine, Verdict::notEcho}},
                                std::nullopt,
                                true},
                    VerdictCase{"a millisecond off is another echo's",
                                {{5001, ReviewSource::both, Verdict::notEcho}},
                                std::nullopt,
                                true}),
    [](const testing::TestParamInfo<VerdictCase>& param) { return std::to_string(param.index); });

TEST(Verdicts, WithoutOneTheDetectorsEchoAloneIsNone) {
    std::vector<MatchedEcho> echoes = report::matchEchoes({}, {{5400, 0.4, 1000, 12}});
    report::applyVerdicts(echoes, {});
    EXPECT_FALSE(echoes[0].real());
    report::applyVerdicts(echoes, {{5400, ReviewSource::machine, Verdict::echo}});
    EXPECT_TRUE(echoes[0].real());
}

} // namespace
