// SPDX-License-Identifier: MIT
// Наблюдения -> "Старт" and "Стоп" on the main window: the menu, the header and the journal.

#include "window_fixture.h"

#include <QAction>
#include <QTest>
#include <filesystem>

namespace {

using testsupport::readBytes;
using uitest::WindowTest;

const QPoint onPicture(16, 16);

constexpr const char* header = "utc,local,event,seconds,registrations\r\n";
constexpr const char* started = "2024-03-05T12:34:56.000Z,12:34:56,start,,\r\n";

class Listening : public WindowTest {
protected:
    std::string journalText() const { return readBytes(folder / journal); }
    void expectListening(bool listening) const {
        EXPECT_EQ(uitest::menuItem(form, "Наблюдения", "Старт")->isEnabled(), !listening)
            << "Старт";
        EXPECT_EQ(uitest::menuItem(form, "Наблюдения", "Стоп")->isEnabled(), listening) << "Стоп";
        EXPECT_EQ(form.pausedLabel->isVisible(), !listening);
    }
};

TEST_F(Listening, TheProgramListensFromItsStart) {
    expectListening(true);
    EXPECT_EQ(journalText(), std::string(header) + started);
}

TEST_F(Listening, StopEndsTheHoldAndPressesRegisterNothingUntilStart) {
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    tickTimer1();
    tickTimer1();
    uitest::menuItem(form, "Наблюдения", "Стоп")->trigger();
    expectListening(false);
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(form.pausedLabel->text(), QStringLiteral("Наблюдения остановлены"));
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);

    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    tickTimer1();
    ticks.tick(form.checker);
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);
    EXPECT_EQ(tally.slotHits[0], 2) << "the press while stopped registered nothing";
    EXPECT_EQ(lines(samplingLog), 0);
    clock.set(testsupport::at(2024, 3, 5, 12, 40, 0, 110));
    ticks.tick(form.tenMin);
    EXPECT_EQ(tally.curSlot, 1) << "the slot clock goes on while stopped";

    uitest::menuItem(form, "Наблюдения", "Старт")->trigger();
    expectListening(true);
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    tickTimer1();
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);
    EXPECT_EQ(tally.slotHits[1], 1);
    EXPECT_EQ(journalText(), std::string(header) + started +
                                 "2024-03-05T12:34:56.000Z,12:34:56,echo,0.110,2\r\n"
                                 "2024-03-05T12:34:56.110Z,12:34:56,stop,,\r\n"
                                 "2024-03-05T12:40:00.110Z,12:40:00,start,,\r\n"
                                 "2024-03-05T12:40:00.110Z,12:40:00,echo,0.055,1\r\n");
}

TEST_F(Listening, TheCloseBoxEndsAHoldAndStops) {
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(journalText(), std::string(header) + started +
                                 "2024-03-05T12:34:56.000Z,12:34:56,echo,0.000,0\r\n"
                                 "2024-03-05T12:34:56.000Z,12:34:56,stop,,\r\n");
}

TEST_F(Listening, ExitWritesTheSummaryThenStops) {
    uitest::menuItem(form, "Файл", "Выход")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(journalText(),
              std::string(header) + started + "2024-03-05T12:34:56.000Z,12:34:56,stop,,\r\n");
    EXPECT_EQ(readBytes(folder / daySummary), "12:34:56 0\r\n");
}

// The journal cannot be written: the box says so, the state changes all the same, and a close
// that could not be recorded leaves the window open once.
TEST_F(Listening, AJournalThatCannotBeWrittenIsReportedAndChangesNoState) {
    std::filesystem::remove(folder / journal);
    std::filesystem::create_directory(folder / journal);
    const auto stopped =
        uitest::closeDialogs([this] { uitest::menuItem(form, "Наблюдения", "Стоп")->trigger(); });
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped[0].text.startsWith(QStringLiteral("Cannot open file")))
        << stopped[0].text.toStdString();
    expectListening(false);
    const auto restarted =
        uitest::closeDialogs([this] { uitest::menuItem(form, "Наблюдения", "Старт")->trigger(); });
    ASSERT_EQ(restarted.size(), 1u);
    expectListening(true);

    const auto closed = uitest::closeDialogs([this] { form.close(); });
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(form.isVisible());
    expectListening(false);
    form.close();
    EXPECT_FALSE(form.isVisible());
}

} // namespace
