// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "support/fresh_process.h"
#include "support/mapped_files.h"
#include "ui/application.h"
#include "ui/caption_width.h"
#include "version/version.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>
#include <filesystem>

namespace {

using uitest::WindowTest;

QString text(const QWidget* label) {
    return qobject_cast<const QLabel*>(label)->text();
}

// ---- Layout

struct Placement {
    const char* name;
    const char* parent;
    QRect geometry; // an empty size: the control sizes itself
};

void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

class Layout : public WindowTest, public testing::WithParamInterface<Placement> {};

TEST_P(Layout, ControlSitsWhereDesigned) {
    const Placement& p = GetParam();
    const auto* control = form.findChild<QWidget*>(QLatin1String(p.name));
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(p.parent)) << p.name;
    EXPECT_EQ(control->pos(), p.geometry.topLeft()) << p.name;
    if (!p.geometry.size().isEmpty()) {
        EXPECT_EQ(control->size(), p.geometry.size()) << p.name;
    }
}

// graf and ListBox1 lie inside the scroll box's 2-pixel border.
INSTANTIATE_TEST_SUITE_P(MainWindow, Layout,
                         testing::Values(Placement{"ScrollBox1", "", {0, 89, 688, 337}},
                                         Placement{"graf", "ScrollBox1", {2, 2, 684, 333}},
                                         Placement{"ListBox1", "ScrollBox1", {2, 2, 121, 161}},
                                         Placement{"Panel1", "", {0, 0, 688, 89}},
                                         Placement{"TimeLabel", "Panel1", {536, 8, 0, 0}},
                                         Placement{"Label2", "Panel1", {16, 8, 0, 0}},
                                         Placement{"Label3", "Panel1", {16, 32, 0, 0}},
                                         Placement{"Label4", "Panel1", {16, 56, 0, 0}},
                                         Placement{"Label5", "Panel1", {160, 8, 0, 0}},
                                         Placement{"Label6", "Panel1", {160, 32, 0, 0}},
                                         Placement{"Label7", "Panel1", {160, 56, 0, 0}},
                                         Placement{"Label9", "Panel1", {328, 8, 0, 0}},
                                         Placement{"Llocation", "Panel1", {64, 8, 0, 0}},
                                         Placement{"LLat", "Panel1", {64, 32, 0, 0}},
                                         Placement{"LLong", "Panel1", {64, 56, 0, 0}},
                                         Placement{"LAlt", "Panel1", {240, 8, 0, 0}},
                                         Placement{"Lobserver", "Panel1", {240, 32, 0, 0}},
                                         Placement{"Label1", "Panel1", {440, 8, 0, 0}},
                                         Placement{"Label10", "Panel1", {328, 32, 0, 0}},
                                         Placement{"Label11", "Panel1", {440, 32, 0, 0}},
                                         Placement{"meteor", "Panel1", {328, 48, 32, 32}},
                                         Placement{"delayI", "Panel1", {248, 56, 41, 21}},
                                         Placement{"UpDown1", "Panel1", {288, 56, 17, 22}},
                                         Placement{"pausedLabel", "Panel1", {376, 52, 0, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowTest, WindowHasItsDesignCaptionPlaceAndClientArea) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Радионаблюдения метеоров"));
    EXPECT_EQ(form.pos(), QPoint(209, 100));
    EXPECT_EQ(form.centralWidget()->size(), QSize(688, 426));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_FALSE(form.ListBox1->isVisible());
}

// The menu bar's overflow button takes the style's icon, whose files are read through every
// image-format plugin: made only when the button first needs it, so that the program starts
// without the plugins, and then the style's own pixels.
TEST_F(WindowTest, StartsWithoutImageFormatPluginsTheOverflowIconLoadsThem) {
    if (!testsupport::continueInFreshProcess()) {
        return;
    }
    EXPECT_FALSE(testsupport::mapped("/imageformats/"));
    const auto* overflow = form.menuBar()->findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    const QStyle* base = qobject_cast<const QProxyStyle*>(QApplication::style())->baseStyle();
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon styles = base->standardIcon(which, nullptr, form.menuBar());
        const QIcon given = which == QStyle::SP_ToolBarHorizontalExtensionButton
                                ? overflow->icon()
                                : QApplication::style()->standardIcon(which, nullptr, overflow);
        EXPECT_EQ(given.availableSizes(), styles.availableSizes()) << which;
        for (const int side : {8, 16, 24, 32}) {
            EXPECT_EQ(given.actualSize(QSize(side, side)), styles.actualSize(QSize(side, side)))
                << which << " at " << side;
            EXPECT_EQ(given.pixmap(side).toImage(), styles.pixmap(side).toImage())
                << which << " at " << side;
        }
    }
    EXPECT_TRUE(testsupport::mapped("/imageformats/"));
}

TEST_F(WindowTest, LabelsSizeThemselvesToTheirText) {
    for (ui::AutoSizeLabel* label : {form.Label6, form.Llocation, form.TimeLabel}) {
        const QFontMetrics metrics(label->font());
        EXPECT_EQ(label->width(), metrics.horizontalAdvance(label->text()))
            << label->objectName().toStdString();
        EXPECT_EQ(label->height(), metrics.height()) << label->objectName().toStdString();
    }
    EXPECT_EQ(form.Label6->height(), 13);
    form.Lobserver->setText(QStringLiteral("Кевзор-4 и сменщик"));
    EXPECT_EQ(form.Lobserver->width(),
              QFontMetrics(form.Lobserver->font()).horizontalAdvance(form.Lobserver->text()));
}

TEST_F(WindowTest, HeaderShowsTheDefaultsWithoutSettingsFile) {
    EXPECT_EQ(text(form.LAlt), QStringLiteral("0"));
    EXPECT_EQ(text(form.Llocation), QString());
    EXPECT_EQ(text(form.LLat), QStringLiteral("55"));
    EXPECT_EQ(text(form.LLong), QStringLiteral("55"));
    EXPECT_EQ(text(form.Lobserver), QStringLiteral("Кевзор-4"));
    EXPECT_EQ(text(form.Label1), QStringLiteral("12:34:56"));
    EXPECT_EQ(form.delayI->text(), QStringLiteral("0,1"));
    EXPECT_EQ(tally.startTime, platform::dayFraction(testsupport::at(2024, 3, 5, 12, 34, 56)));
}

TEST_F(WindowTest, ClockLabelChangesFormAtTheFirstTick) {
    EXPECT_EQ(text(form.TimeLabel), QStringLiteral("Сейчас 00:00:00"));
    EXPECT_EQ(text(form.Label11), QStringLiteral("00:00:00"));
    clock.set(testsupport::at(2024, 3, 5, 12, 35, 7));
    ticks.tick(form.Timer1);
    EXPECT_EQ(text(form.TimeLabel), QStringLiteral("Сейчас:12:35:07"));
    EXPECT_EQ(text(form.Label11), QStringLiteral("00:00:00")) << "no signal, no registration";
}

// ---- Menu

struct MenuItem {
    const char* entry;
    const char* name;
    const char* caption;
};

const MenuItem menuItems[] = {
    {"N1", "N2", "Открыть наблюдение"},
    {"N1", "N3", "Сохранить"},
    {"N1", "N4", "Сохранить как..."},
    {"N1", "N5", ""},
    {"N1", "N6", "Выход"},
    {"N7", "N8", "Старт"},
    {"N7", "N9", "Стоп"},
    {"N7", "autoCountSeparator", ""},
    {"N7", "autoCountItem", "Автоматический счёт"},
    {"N10", "N11", "Ночь"},
    {"N10", "N12", "День"},
    {"N10", "monthItem", "Месяц"},
    {"N10", "spectrumSeparator", ""},
    {"N10", "spectrumItem", "Спектр"},
    {"N10", "eventsItem", "События"},
    {"N10", "activityItem", "Активность"},
    {"N13", "N14", "Ввести данные"},
    {"N13", "COM1", "Настройки COM-порта"},
    {"N13", "stationSeparator", ""},
    {"N13", "stationItem", "Станция RMOB..."},
    {"N15", "helpItem", "Справка"},
    {"N15", "N16", "О программе"},
};

TEST_F(WindowTest, MenuEntriesInOrder) {
    QStringList entries;
    for (const QAction* entry : form.MainMenu1->actions()) {
        entries << entry->menu()->objectName() + u'=' + entry->text();
    }
    EXPECT_EQ(entries.join(u' '),
              QStringLiteral("N1=Файл N7=Наблюдения N10=Вид N13=Обсерватория N15=Помощь"));
}

TEST_F(WindowTest, MenuItemsInOrderUnderTheirEntries) {
    std::size_t next = 0;
    for (const QAction* entry : form.MainMenu1->actions()) {
        for (const QAction* item : entry->menu()->actions()) {
            ASSERT_LT(next, std::size(menuItems)) << item->objectName().toStdString();
            const MenuItem& expected = menuItems[next++];
            EXPECT_EQ(entry->menu()->objectName(), QLatin1String(expected.entry)) << expected.name;
            EXPECT_EQ(item->objectName(), QLatin1String(expected.name));
            EXPECT_EQ(item->text(), QString::fromUtf8(expected.caption)) << expected.name;
            EXPECT_EQ(item->isSeparator(), *expected.caption == '\0') << expected.name;
        }
    }
    EXPECT_EQ(next, std::size(menuItems));
}

TEST_F(WindowTest, ExitWritesTheDaySummaryAndCloses) {
    uitest::menuItem(form, "Файл", "Выход")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(testsupport::readBytes(folder / daySummary), "12:34:56 0\r\n");
}

// A run started in a minute that is a multiple of ten: the slot latch starts clear, so tenMin's
// first tick, about a second after the start, takes the run to slot 1, and a signal held from
// then on counts there; slot 0 keeps the start time.
class StartedInABoundaryMinute : public WindowTest {
protected:
    StartedInABoundaryMinute() : WindowTest(testsupport::at(2024, 3, 5, 12, 30, 20)) {}
};

TEST_F(StartedInABoundaryMinute, PutsTheFirstRegistrationsInSlot1) {
    clock.advance(997);
    ticks.tick(form.tenMin);
    ASSERT_EQ(tally.curSlot, 1);
    clock.advance(1003);
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    for (int i = 0; i < 3; ++i) {
        tickTimer1();
    }
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    uitest::menuItem(form, "Файл", "Выход")->trigger();
    EXPECT_EQ(testsupport::readBytes(folder / daySummary), "12:30:20 0\r\n12:30:22 3\r\n");
}

TEST_F(WindowTest, CloseBoxWritesNoSummary) {
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder / daySummary));
}

TEST_F(WindowTest, WindowStaysOpenWhenTheSummaryFails) {
    std::filesystem::create_directory(folder / daySummary);
    uitest::menuItem(form, "Файл", "Выход")->trigger();
    const auto shown = uitest::closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Cannot open file")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowTest, AboutBoxShowsTwoAddressesAndTheVersionOnThreeLines) {
    const auto shown = uitest::closeDialogs(
        [this] { uitest::menuItem(form, "Помощь", "О программе")->trigger(); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, ui::Application::title());
    EXPECT_EQ(shown[0].text, QStringLiteral("https://www.imo.net\nhttps://www.rmob.org\nВерсия ") +
                                 QString::fromLatin1(radiometeor::version));
    EXPECT_FALSE(shown[0].hasIcon);
    EXPECT_GE(shown[0].width, ui::captionWidth(shown[0].caption))
        << "narrower than its text needs, wide enough for the caption in a title bar";
}

// ---- The signal

const QPoint onPicture(16, 16);
const QPoint offPicture(200, 16);

// The interval the event loop holds for the timer's ticks; -1 while it holds none.
qint64 heldInterval(ui::IntervalTimer* timer) {
    const auto held = QAbstractEventDispatcher::instance()->registeredTimers(timer);
    return held.isEmpty() ? -1 : held.front().interval;
}

// The sampling timer ticks from the start (every 75 ms until the delay is first set) and keeps
// its period through presses and releases: the first sample of a hold comes at its next tick,
// not a whole interval after the press. Here the test's own period of a day stands for the one
// it was started with; a press that started it anew would give it 75 ms again.
TEST_F(WindowTest, TheSamplingTimerKeepsItsPeriodThroughPressesAndReleases) {
    EXPECT_EQ(form.checker->interval(), 75u);
    const qint64 period = heldInterval(form.checker);
    ASSERT_GT(period, 75) << "the test's ticks are not in place";
    ticks.tick(form.checker);
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    EXPECT_EQ(heldInterval(form.checker), period) << "the press";
    ticks.tick(form.checker);
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, onPicture);
    EXPECT_EQ(heldInterval(form.checker), period) << "the release";
    ticks.tick(form.checker);
    EXPECT_EQ(lines(samplingLog), 1) << "a sample at the tick while the signal was present";
}

TEST_F(WindowTest, HeldLeftButtonRegistersOnEveryTickAndWritesBothLogs) {
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    for (int i = 0; i < 3; ++i) {
        tickTimer1();
        ticks.tick(form.checker);
    }
    ticks.tick(form.checker);
    QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, offPicture);
    tickTimer1();
    ticks.tick(form.checker);

    EXPECT_EQ(tally.slotHits[0], 3);
    EXPECT_EQ(lines(registrationLog), 3);
    EXPECT_EQ(lines(samplingLog), 4);
    EXPECT_EQ(testsupport::readBytes(folder / registrationLog).substr(0, 10), "12:34:56\r\n");
    EXPECT_EQ(text(form.Label11), QStringLiteral("12:34:56"));
    EXPECT_FALSE(tally.signalOn) << "the left button's release ends the signal anywhere";
}

struct Release {
    Qt::MouseButton button;
    bool overPicture;
    bool signalAfter;
};

void PrintTo(const Release& r, std::ostream* os) {
    *os << "button " << r.button << (r.overPicture ? " over" : " off") << " the picture";
}

class ReleaseOfButton : public WindowTest, public testing::WithParamInterface<Release> {};

TEST_P(ReleaseOfButton, EndsTheSignalWhenItReachesThePicture) {
    const Release& r = GetParam();
    QTest::mousePress(form.meteor, r.button, {}, onPicture);
    ASSERT_TRUE(tally.signalOn);
    QTest::mouseRelease(form.meteor, r.button, {}, r.overPicture ? onPicture : offPicture);
    EXPECT_EQ(tally.signalOn, r.signalAfter);
    tickTimer1();
    EXPECT_EQ(tally.slotHits[0], r.signalAfter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ReleaseOfButton,
                         testing::Values(Release{Qt::LeftButton, true, false},
                                         Release{Qt::LeftButton, false, false},
                                         Release{Qt::RightButton, true, false},
                                         Release{Qt::RightButton, false, true},
                                         Release{Qt::MiddleButton, true, false},
                                         Release{Qt::MiddleButton, false, true}));

TEST_F(WindowTest, RightButtonReleasedElsewhereLeavesTheSignalUntilTheNextClick) {
    QTest::mousePress(form.meteor, Qt::RightButton, {}, onPicture);
    QTest::mouseRelease(form.meteor, Qt::RightButton, {}, offPicture);
    tickTimer1();
    tickTimer1();
    EXPECT_EQ(tally.slotHits[0], 2);
    QTest::mouseClick(form.meteor, Qt::RightButton, {}, onPicture);
    tickTimer1();
    EXPECT_EQ(tally.slotHits[0], 2);
}

TEST_F(WindowTest, SecondPressOfADoubleClickIsAPress) {
    QTest::mouseClick(form.meteor, Qt::LeftButton, {}, onPicture);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(onPicture),
                       form.meteor->mapToGlobal(QPointF(onPicture)), Qt::LeftButton, Qt::LeftButton,
                       {});
    QCoreApplication::sendEvent(form.meteor, &second);
    EXPECT_TRUE(tally.signalOn);
}

// ---- The delay control

const QPoint upperArrow(8, 4);
const QPoint lowerArrow(8, 17);

struct Presses {
    const char* name;
    std::vector<QPoint> arrows;
    const char* box;
    double delay;
    std::uint32_t interval;
};

void PrintTo(const Presses& p, std::ostream* os) {
    *os << p.name;
}

class DelayArrows : public WindowTest, public testing::WithParamInterface<Presses> {};

TEST_P(DelayArrows, SetTheBoxTheDelayAndTheSamplingInterval) {
    const Presses& p = GetParam();
    for (const QPoint& arrow : p.arrows) {
        QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, arrow);
    }
    EXPECT_EQ(form.delayI->text(), QString::fromUtf8(p.box)) << p.name;
    EXPECT_DOUBLE_EQ(tally.delay, p.delay) << p.name;
    EXPECT_EQ(form.checker->interval(), p.interval) << p.name;
    EXPECT_TRUE(form.checker->isActive()) << p.name;
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, DelayArrows,
    testing::Values(Presses{"FirstLowerAtTheLimit", {lowerArrow}, "0,1", 0.1, 100},
                    Presses{"FirstUpper", {upperArrow}, "0,15", 0.15, 150},
                    Presses{"ThreeUpper", {upperArrow, upperArrow, upperArrow}, "0,25", 0.25, 250},
                    Presses{"UpperThenLower", {upperArrow, lowerArrow}, "0,1", 0.1, 100}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowTest, DelayBoxThatIsNoNumberShowsTheErrorBoxAndChangesNothing) {
    form.delayI->setText(QStringLiteral("abc"));
    QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, upperArrow);
    const auto shown = uitest::closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, ui::Application::title());
    EXPECT_EQ(shown[0].text, QStringLiteral("'abc' is not a valid floating point value."));
    EXPECT_TRUE(shown[0].stopIcon);
    EXPECT_EQ(form.delayI->text(), QStringLiteral("abc"));
    EXPECT_EQ(tally.delay, 0);
    EXPECT_EQ(form.checker->interval(), 75u);
    EXPECT_EQ(form.UpDown1->position(), 0);
}

TEST_F(WindowTest, ADelayOfNothingStopsTheSamplingUntilAnotherIsSet) {
    form.delayI->setText(QStringLiteral("0"));
    QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, lowerArrow);
    EXPECT_FALSE(form.checker->isActive());
    QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, upperArrow);
    EXPECT_TRUE(form.checker->isActive());
    EXPECT_EQ(form.checker->interval(), 50u);
}

} // namespace
