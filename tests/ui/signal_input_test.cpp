// SPDX-License-Identifier: MIT
// The signal against the order of real input: ticks that wait behind the input made during a
// registration's pause, and a left-button release that the picture never received.

#include "window_fixture.h"

#include "ui/input_mark.h"
#include "ui/pointer_buttons.h"

#include <QTest>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

using uitest::WindowTest;

const QPoint onPicture(16, 16);
const QPoint lowerArrow(8, 17);

// An input mark that comes back when the test says the window system's input is through.
class TestMark final : public ui::InputMark {
public:
    TestMark() { ui::installInputMark(this); }
    // A mark still out comes back, so that no tick of a later test waits for it.
    ~TestMark() override {
        if (out()) {
            comeBack();
            QCoreApplication::processEvents();
        }
        ui::installInputMark(nullptr);
    }

    bool send(std::function<void()> back) override {
        ++sent;
        back_ = std::move(back);
        return true;
    }
    bool out() const { return static_cast<bool>(back_); }
    void comeBack() { std::exchange(back_, {})(); }

    int sent = 0;

private:
    std::function<void()> back_;
};

// The observer holds the left button on the picture at a delay of 0,1 s (the first press of
// the lower arrow), with the window system's input marks under the test's control.
class AfterPause : public WindowTest {
protected:
    AfterPause() {
        QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, lowerArrow);
        QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    }
    // The mark comes back; the ticks it held go out as the event loop would send them.
    void inputThrough() {
        ASSERT_TRUE(mark.out()) << "no mark was waiting";
        ticks.letThrough([this] {
            mark.comeBack();
            QCoreApplication::processEvents();
        });
    }

    TestMark mark;
};

TEST_F(AfterPause, TheNextTickWaitsForTheInputMadeDuringThePause) {
    tickTimer1();
    ASSERT_EQ(tally.slotHits[0], 1);
    ASSERT_EQ(clock.pauses, std::vector<std::uint32_t>{100});
    EXPECT_EQ(mark.sent, 1) << "the mark goes out at the end of the pause";

    tickTimer1();
    EXPECT_EQ(tally.slotHits[0], 1) << "the tick waits";
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);
    inputThrough();
    EXPECT_EQ(tally.slotHits[0], 1) << "a hold shorter than the delay registers once";
    EXPECT_EQ(form.TimeLabel->text(), QStringLiteral("Сейчас:12:34:56")) << "the tick ran";
    EXPECT_FALSE(mark.out());
}

TEST_F(AfterPause, AHeldSignalGoesOnOnceTheInputIsThrough) {
    for (int registration = 1; registration <= 3; ++registration) {
        tickTimer1();
        if (registration > 1) {
            EXPECT_EQ(tally.slotHits[0], registration - 1) << "waiting";
            inputThrough();
        }
        EXPECT_EQ(tally.slotHits[0], registration);
    }
    EXPECT_EQ(mark.sent, 3);
    EXPECT_EQ(clock.pauses, (std::vector<std::uint32_t>{100, 100, 100}));
}

TEST_F(AfterPause, EveryTimerWaitsAndATimerDueTwiceTicksOnce) {
    tickTimer1();
    ticks.tick(form.checker);
    tickTimer1();
    ticks.tick(form.checker);
    EXPECT_EQ(mark.sent, 1) << "one mark for all the ticks that wait";
    EXPECT_EQ(lines(samplingLog), 0) << "no sample before the input is through";
    inputThrough();
    EXPECT_EQ(tally.slotHits[0], 2);
    EXPECT_EQ(lines(samplingLog), 1);
}

// Timer1's tick comes before the others that fell due in the pause, and pauses again: the
// sample of each pause is still written before the next registration, so a held signal has a
// sample for each registration but the last, whose sample waits behind the release.
TEST_F(AfterPause, TheSampleOfEachPauseComesBeforeTheNextRegistration) {
    tickTimer1();
    for (int registration = 2; registration <= 5; ++registration) {
        tickTimer1();
        ticks.tick(form.checker);
        inputThrough();
        EXPECT_EQ(tally.slotHits[0], registration);
        EXPECT_EQ(lines(samplingLog), registration - 1);
    }
    ticks.tick(form.checker);
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);
    inputThrough();
    EXPECT_EQ(lines(samplingLog), 4);
}

// The event loop may see the mark back before it takes the ticks that fell due in the pause:
// they still go out together, Timer1's last, not Timer1's at once as it comes.
TEST_F(AfterPause, TicksTakenAfterTheMarkIsBackStillGoOutTogether) {
    tickTimer1();
    mark.comeBack();
    tickTimer1();
    ticks.tick(form.checker);
    EXPECT_EQ(tally.slotHits[0], 1) << "Timer1's tick waits for the others that are due";
    EXPECT_EQ(lines(samplingLog), 0);
    ticks.letThrough([] { QCoreApplication::processEvents(); });
    EXPECT_EQ(tally.slotHits[0], 2);
    EXPECT_EQ(lines(samplingLog), 1);
}

// The slot advance that fell due in a pause, with Timer1's tick before it, is made before the
// next registration, which counts in the new slot.
TEST_F(AfterPause, TheSlotAdvanceOfAPauseComesBeforeTheNextRegistration) {
    clock.set(testsupport::at(2024, 3, 5, 12, 39, 59, 900));
    tickTimer1();
    ASSERT_EQ(clock.now().minute, 40) << "the pause ends in the boundary minute";
    tickTimer1();
    ticks.tick(form.tenMin);
    inputThrough();
    EXPECT_EQ(tally.curSlot, 1);
    EXPECT_EQ(tally.slotHits[0], 1);
    EXPECT_EQ(tally.slotHits[1], 1);
}

TEST_F(AfterPause, ASampleWaitingBehindTheReleaseIsNotWritten) {
    tickTimer1();
    ticks.tick(form.checker);
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);
    inputThrough();
    EXPECT_EQ(lines(samplingLog), 0);
}

TEST_F(WindowTest, WithoutAPauseNoTickWaits) {
    TestMark mark;
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    tickTimer1();
    tickTimer1();
    EXPECT_EQ(tally.slotHits[0], 2) << "a delay of 0 pauses nothing";
    EXPECT_EQ(mark.sent, 0);
}

TEST_F(AfterPause, AFailureRepeatingBehindTheMarksStillShowsOneBox) {
    std::filesystem::create_directory(folder / registrationLog);
    tickTimer1();
    const auto shown = uitest::closeDialogs([this] {
        tickTimer1();
        inputThrough();
        tickTimer1();
        inputThrough();
    });
    ASSERT_EQ(shown.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        tickTimer1();
        inputThrough();
    }
    EXPECT_TRUE(uitest::closeDialogs().empty()) << "a tick that waited is no completed tick";
    EXPECT_EQ(tally.slotHits[0], 6);
}

// ---- A release the picture never received

// The window system reports the buttons the test sets.
class ReportedButtons {
public:
    ReportedButtons() {
        ui::reportMouseButtonsFrom([this] { return buttons; });
    }
    ~ReportedButtons() { ui::reportMouseButtonsFrom({}); }

    std::optional<Qt::MouseButtons> buttons;
};

struct Report {
    const char* name;
    Qt::MouseButton pressed;
    std::optional<Qt::MouseButtons> reported;
    bool signalAfter;
};

void PrintTo(const Report& r, std::ostream* os) {
    *os << r.name;
}

class ReportedRelease : public WindowTest, public testing::WithParamInterface<Report> {
protected:
    ReportedButtons system;
};

TEST_P(ReportedRelease, EndsTheSignalOfTheLeftButtonOnly) {
    const Report& r = GetParam();
    system.buttons = r.pressed;
    QTest::mousePress(form.meteor, r.pressed, {}, onPicture);
    tickTimer1();
    ASSERT_EQ(tally.slotHits[0], 1);
    system.buttons = r.reported;
    tickTimer1();
    EXPECT_EQ(tally.signalOn, r.signalAfter);
    EXPECT_EQ(tally.slotHits[0], r.signalAfter ? 2 : 1) << "noticed before the registration";
}

INSTANTIATE_TEST_SUITE_P(
    Signal, ReportedRelease,
    testing::Values(Report{"LeftReleased", Qt::LeftButton, Qt::NoButton, false},
                    Report{"LeftReleasedRightDown", Qt::LeftButton, Qt::RightButton, false},
                    Report{"LeftStillDown", Qt::LeftButton, Qt::LeftButton, true},
                    Report{"LeftAndNothingReported", Qt::LeftButton, std::nullopt, true},
                    // Their release counts only over the picture, which did not see it.
                    Report{"RightReleased", Qt::RightButton, Qt::NoButton, true},
                    Report{"MiddleReleased", Qt::MiddleButton, Qt::NoButton, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowTest, ALeftClickBeforeARightPressLeavesTheRightButtonsSignal) {
    ReportedButtons system;
    QTest::mouseClick(form.meteor, Qt::LeftButton, {}, onPicture);
    system.buttons = Qt::NoButton;
    QTest::mousePress(form.meteor, Qt::RightButton, {}, onPicture);
    tickTimer1();
    EXPECT_TRUE(tally.signalOn);
    EXPECT_EQ(tally.slotHits[0], 1);
}

// The first registration fails and opens the error box; the observer lets the button go while
// the box is open, where the picture cannot receive the release.
TEST_F(WindowTest, AReleaseBehindTheErrorBoxEndsTheSignal) {
    ReportedButtons system;
    std::filesystem::create_directory(folder / registrationLog);
    system.buttons = Qt::LeftButton;
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    tickTimer1();
    int hitsWhileOpen = -1;
    const auto shown = uitest::closeDialogs({}, [&] {
        tickTimer1();
        system.buttons = Qt::NoButton;
        tickTimer1();
        tickTimer1();
        hitsWhileOpen = tally.slotHits[0];
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(hitsWhileOpen, 2) << "counting stops at the release, behind the box";
    tickTimer1();
    ticks.tick(form.checker);
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(tally.slotHits[0], 2);
    EXPECT_EQ(lines(samplingLog), 0);
}

} // namespace
