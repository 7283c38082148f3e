// SPDX-License-Identifier: MIT
#include "ui/interval_timer.h"
#include "ui/signal_picture.h"
#include "ui/simple_message.h"
#include "ui/up_down.h"
#include "window_driver.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using core::UpDownDirection;

// ---- Interval timer

struct Change {
    std::uint32_t interval;
    bool active;
    bool undisturbed; // the running timer is the one from before
};

struct IntervalRule {
    const char* name;
    std::uint32_t start;
    std::vector<Change> changes;
};

void PrintTo(const IntervalRule& r, std::ostream* os) {
    *os << r.name;
}

class IntervalTimerRule : public testing::TestWithParam<IntervalRule> {};

TEST_P(IntervalTimerRule, FollowsTheSetIntervals) {
    const IntervalRule& rule = GetParam();
    ui::IntervalTimer timer(rule.start, nullptr);
    EXPECT_TRUE(timer.isActive()) << rule.name;
    for (const Change& change : rule.changes) {
        const int before = timer.timerId();
        timer.setInterval(change.interval);
        EXPECT_EQ(timer.interval(), change.interval) << rule.name;
        EXPECT_EQ(timer.isActive(), change.active) << rule.name << " at " << change.interval;
        if (change.undisturbed) {
            EXPECT_EQ(timer.timerId(), before) << rule.name << " at " << change.interval;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    IntervalTimer, IntervalTimerRule,
    testing::Values(
        IntervalRule{"SameIntervalLeavesItRunning", 75, {{75, true, true}}},
        IntervalRule{"OtherIntervalRestarts", 75, {{100, true, false}}},
        IntervalRule{"ZeroStops", 75, {{0, false, false}}},
        IntervalRule{"ZeroTwiceStaysStopped", 75, {{0, false, false}, {0, false, false}}},
        IntervalRule{"ValueAfterZeroStartsAgain", 75, {{0, false, false}, {1, true, false}}},
        IntervalRule{"LongestInterval", 75, {{4'294'967'294u, true, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IntervalTimer, ItsOwnTimerEventsAreTicks) {
    ui::IntervalTimer timer(55, nullptr);
    QSignalSpy ticks(&timer, &ui::IntervalTimer::timeout);
    QTimerEvent own(timer.timerId());
    QCoreApplication::sendEvent(&timer, &own);
    QTimerEvent other(timer.timerId() + 1000);
    QCoreApplication::sendEvent(&timer, &other);
    EXPECT_EQ(ticks.count(), 1);
}

// ---- Up-down arrows

const QPoint upper(8, 4);
const QPoint lower(8, 17);

class Arrows : public testing::Test {
protected:
    Arrows() {
        arrows.resize(17, 22);
        arrows.setChangingEx([this](UpDownDirection d) { seen.push_back({d, arrows.position()}); });
    }
    void click(const QPoint& arrow, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::mouseClick(&arrows, Qt::LeftButton, {}, arrow);
        }
    }
    QTimer* repeat() { return arrows.findChild<QTimer*>(); }
    void fireRepeat() {
        QTimerEvent due(repeat()->timerId());
        QCoreApplication::sendEvent(repeat(), &due);
    }

    ui::UpDown arrows{0, 100, nullptr};
    // Each report with the position before the change.
    std::vector<std::pair<UpDownDirection, int>> seen;
};

TEST_F(Arrows, ReportTheDirectionBeforeEachChange) {
    click(upper, 2);
    click(lower);
    using P = std::pair<UpDownDirection, int>;
    EXPECT_EQ(seen,
              (std::vector<P>{
                  {UpDownDirection::Up, 0}, {UpDownDirection::Up, 1}, {UpDownDirection::Down, 2}}));
    EXPECT_EQ(arrows.position(), 1);
}

TEST_F(Arrows, ReportNoneAtTheLimitsAndDoNotWrap) {
    click(lower);
    EXPECT_EQ(arrows.position(), 0);
    click(upper, 101);
    EXPECT_EQ(arrows.position(), 100);
    ASSERT_EQ(seen.size(), 102u);
    EXPECT_EQ(seen.front().first, UpDownDirection::None);
    EXPECT_EQ(seen.back().first, UpDownDirection::None);
    EXPECT_EQ(seen[100].first, UpDownDirection::Up);
}

TEST_F(Arrows, RepeatWhileHeldAndStopOnRelease) {
    QTest::mousePress(&arrows, Qt::LeftButton, {}, upper);
    ASSERT_TRUE(repeat()->isActive());
    EXPECT_EQ(repeat()->interval(), ui::UpDown::firstRepeatMs);
    fireRepeat();
    EXPECT_EQ(repeat()->interval(), ui::UpDown::repeatMs);
    fireRepeat();
    EXPECT_EQ(arrows.position(), 3);
    QTest::mouseRelease(&arrows, Qt::LeftButton, {}, upper);
    EXPECT_FALSE(repeat()->isActive());
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Arrows, FailingHandlerEndsTheRepeat) {
    arrows.setChangingEx([](UpDownDirection) { throw std::runtime_error("refused"); });
    QTest::mousePress(&arrows, Qt::LeftButton, {}, upper);
    EXPECT_FALSE(repeat()->isActive());
    EXPECT_EQ(arrows.position(), 0);
    QTest::mouseRelease(&arrows, Qt::LeftButton, {}, upper);
    const auto shown = uitest::closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("refused."));
}

// ---- Simple message and the signal picture

struct Lines {
    const char* text;
    const char* shown;
};

class SimpleMessageText : public testing::TestWithParam<Lines> {};

TEST_P(SimpleMessageText, CrLfAndCrLfEachStartALine) {
    EXPECT_EQ(ui::simpleMessageText(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(SimpleMessage, SimpleMessageText,
                         testing::Values(Lines{"a\rb", "a\nb"}, Lines{"a\nb", "a\nb"},
                                         Lines{"a\r\nb", "a\nb"}, Lines{"a\n\rb", "a\n\nb"},
                                         Lines{"a\r\r\nb", "a\n\nb"}, Lines{"ab", "ab"}));

TEST(SignalPicture, MeteorOverABarChartOnBlack) {
    const QImage picture = ui::signalPicture();
    ASSERT_EQ(picture.size(), QSize(32, 32));
    const auto count = [&picture](QRgb colour, QRect where) {
        int n = 0;
        for (int y = where.top(); y <= where.bottom(); ++y) {
            for (int x = where.left(); x <= where.right(); ++x) {
                n += picture.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(count(qRgb(255, 255, 255), QRect(0, 0, 16, 16)), 10) << "streak, upper left";
    EXPECT_GT(count(qRgb(0, 0, 255), QRect(24, 0, 8, 32)), 10) << "burst, right edge";
    EXPECT_GT(count(qRgb(128, 0, 0), QRect(0, 16, 16, 16)), 20) << "frame, lower left";
    EXPECT_GT(count(qRgb(255, 0, 0), QRect(0, 16, 16, 16)), 20) << "bars, lower left";
    EXPECT_GT(count(qRgb(0, 0, 0), QRect(0, 0, 32, 32)), 512) << "a black field";
}

} // namespace
