// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "ui/application.h"
#include "ui/caption_width.h"
#include "ui/error_box.h"

#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

using uitest::WindowTest;

struct Titled {
    const char* file;
    const char* title;
};

class TitleOf : public testing::TestWithParam<Titled> {};

TEST_P(TitleOf, KeepsTheFirstCharacterAndLowersTheRest) {
    EXPECT_EQ(ui::titleOf(QString::fromUtf8(GetParam().file)), QString::fromUtf8(GetParam().title))
        << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(ErrorBox, TitleOf,
                         testing::Values(Titled{"/usr/bin/radiometeor", "radiometeor"},
                                         Titled{"/opt/RadioMeteor.EXE", "Radiometeor"},
                                         Titled{"build/RM.tar.gz", "Rm"}, Titled{"/x/.hidden", ""},
                                         Titled{"Журнал", "Журнал"}));

struct Ending {
    const char* message;
    const char* shown;
};

class ErrorBoxText : public testing::TestWithParam<Ending> {};

TEST_P(ErrorBoxText, AddsAPeriodAfterCharactersBeyondThePeriod) {
    EXPECT_EQ(ui::errorBoxText(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().shown))
        << GetParam().message;
}

INSTANTIATE_TEST_SUITE_P(ErrorBox, ErrorBoxText,
                         testing::Values(Ending{"Unable to open x", "Unable to open x."},
                                         Ending{"ends in 7", "ends in 7."},
                                         Ending{"done.", "done."}, Ending{"stop!", "stop!"},
                                         Ending{"(aside)", "(aside)"},
                                         Ending{"trailing ", "trailing "}, Ending{"", ""},
                                         Ending{"a/", "a/."}, Ending{"a-", "a-"},
                                         Ending{"a,", "a,"}, Ending{"'x' is не", "'x' is не."}));

// A settings value that is not a number stops the load: the header keeps its design captions,
// the window still opens and the failure is shown once the event loop runs.
TEST(StartWithBadSettings, HeaderKeepsItsDesignCaptionsAndWindowOpens) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "radiometeor";
    std::filesystem::create_directories(folder);
    testsupport::writeBytes(folder / "observ.inf", "[observatory]\r\nlat=abc\r\n");
    const testsupport::TempCurrentDir logs; // where the journal goes
    const testsupport::FakeClock clock(testsupport::at(2024, 3, 5, 9, 5, 1));
    core::Tally tally;
    TForm1 form(tally);
    std::filesystem::remove(folder / "observ.inf");

    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.LAlt->text(), QStringLiteral("LAlt"));
    EXPECT_EQ(form.Llocation->text(), QStringLiteral("Llocation"));
    EXPECT_EQ(form.LLat->text(), QStringLiteral("LLat"));
    EXPECT_EQ(form.LLong->text(), QStringLiteral("LLong"));
    EXPECT_EQ(form.Lobserver->text(), QStringLiteral("Lobserver"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("9:05:01 am")) << "the run has started";
    EXPECT_EQ(form.longitude, 55) << "read before the failure";
    const auto shown = uitest::closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, ui::Application::title());
    EXPECT_EQ(shown[0].text, QStringLiteral("'abc' is not a valid floating point value."));
    EXPECT_TRUE(shown[0].stopIcon);
}

TEST(ErrorBoxWidth, AShortMessageStillLeavesRoomForTheCaption) {
    const QObject handler;
    const auto shown = uitest::closeDialogs(
        [&] { ui::reportFailure(&handler, QEvent::None, QStringLiteral("x")); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("x."));
    EXPECT_GE(shown[0].width, ui::captionWidth(shown[0].caption));
}

// The per-registration log cannot be opened while the signal is held.
class RepeatingFailure : public WindowTest {
protected:
    RepeatingFailure() {
        std::filesystem::create_directory(folder / registrationLog);
        QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    }
};

TEST_F(RepeatingFailure, ShowsOneBoxWhileTheTallyAndTheClockGoOnBehindIt) {
    tickTimer1();
    int hitsWhileOpen = -1;
    const auto shown = uitest::closeDialogs({}, [&] {
        tickTimer1();
        tickTimer1();
        hitsWhileOpen = tally.slotHits[0];
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Cannot open file \"%1\". Is a directory.")
                                 .arg(QString::fromStdString((folder / registrationLog).string())));
    EXPECT_EQ(hitsWhileOpen, 3) << "the registrations are counted behind the box";

    for (int i = 0; i < 5; ++i) {
        tickTimer1();
    }
    EXPECT_TRUE(uitest::closeDialogs().empty()) << "the same failure again opens no box";
    EXPECT_EQ(tally.slotHits[0], 8);
    EXPECT_EQ(form.TimeLabel->text(), QStringLiteral("Сейчас 00:00:00"))
        << "a failed tick does not refresh the clock";
}

TEST_F(RepeatingFailure, ObserverEndsTheSignalAfterTheBoxAndTheNextFailureIsShownAgain) {
    tickTimer1();
    ASSERT_EQ(uitest::closeDialogs().size(), 1u);
    tickTimer1();
    QTest::mouseClick(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_FALSE(tally.signalOn);
    tickTimer1();
    EXPECT_EQ(form.TimeLabel->text(), QStringLiteral("Сейчас:12:34:56"));
    EXPECT_EQ(tally.slotHits[0], 2);

    QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    tickTimer1();
    EXPECT_EQ(uitest::closeDialogs().size(), 1u) << "a tick completed since the last box";
}

TEST_F(RepeatingFailure, OneBoxAtATimeAndEachHandlerGetsItsOwn) {
    std::filesystem::create_directory(folder / samplingLog);
    tickTimer1();
    ticks.tick(form.checker);
    auto shown = uitest::closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QLatin1String(registrationLog)))
        << shown[0].text.toStdString();

    tickTimer1();
    ticks.tick(form.checker);
    shown = uitest::closeDialogs();
    ASSERT_EQ(shown.size(), 1u) << "the sampling failure had found a box open";
    EXPECT_TRUE(shown[0].text.contains(QLatin1String(samplingLog))) << shown[0].text.toStdString();
}

// The observer's own actions, each failing the same way twice in a row.
struct OwnAction {
    const char* name;
    std::function<void()> prepare; // in the test's current folder, before the window acts
    std::function<void(TForm1&)> act;
};

void PrintTo(const OwnAction& action, std::ostream* out) {
    *out << action.name;
}

class FailingOwnAction : public WindowTest, public testing::WithParamInterface<OwnAction> {};

TEST_P(FailingOwnAction, ShowsItsBoxEveryTime) {
    const OwnAction& a = GetParam();
    a.prepare();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto shown = uitest::closeDialogs([&] { a.act(form); });
        ASSERT_EQ(shown.size(), 1u) << a.name << ", attempt " << attempt;
        EXPECT_TRUE(shown[0].stopIcon) << a.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ErrorBox, FailingOwnAction,
    testing::Values(OwnAction{"DelayArrow", [] { Form1->delayI->setText(QStringLiteral("abc")); },
                              [](TForm1& form) {
                                  QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, QPoint(8, 4));
                              }},
                    OwnAction{
                        "ExitMenuCommand",
                        [] {
                            std::filesystem::create_directory(std::filesystem::current_path() /
                                                              "DayLog2024_3_5.vx.log");
                        },
                        [](TForm1& form) { uitest::menuItem(form, "Файл", "Выход")->trigger(); }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
