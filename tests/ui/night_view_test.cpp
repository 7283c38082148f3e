// SPDX-License-Identifier: MIT
// The night view and the day's: every window of the program in dim red on black by night, the
// design's colours back by day pixel for pixel, the choice kept in the settings.

#include "window_fixture.h"

#include "platform/profile_file.h"
#include "ui/view_colours.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QTest>

namespace {

using uitest::expectNightPixels;
using uitest::redOnly;
using uitest::WindowTest;

// A window over a settings file of its own, the day view back for the tests after it.
class Views : public uitest::SettingsBefore, public WindowTest {
protected:
    explicit Views(const std::string& settings = "") : SettingsBefore(settings) {}
    ~Views() override { ui::applyView(false); }

    QImage redraw() {
        form.sgraf();
        return uitest::shownOnScreen(form.graf);
    }
    std::string storedNight() const {
        return platform::readProfileString({"radiometeor", settingsFile().string()}, "view",
                                           "night", "<absent>");
    }
};

// Bars of 2 and 40 registrations, the second one cut by nothing.
class ChartViews : public Views {
protected:
    ChartViews() {
        tally.curSlot = 2;
        tally.slotHits[0] = 2;
        tally.slotHits[1] = 40;
    }
};

TEST_F(ChartViews, NightKeepsEveryPixelRuleInItsColoursAndDayComesBackPixelForPixel) {
    const QImage day = redraw();
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    const QImage night = redraw();
    const ui::ChartColours& colours = ui::nightColours().chart;
    expectNightPixels(night, "the chart by night");
    for (int y = 0; y < day.height(); ++y) {
        for (int x = 0; x < day.width(); ++x) {
            const QRgb was = day.pixel(x, y);
            const QRgb is = night.pixel(x, y);
            if (was == qRgb(200, 200, 200)) {
                ASSERT_EQ(is, colours.field) << "field at " << x << "," << y;
            } else if (was == qRgb(255, 0, 0)) {
                ASSERT_EQ(is, colours.bar) << "bar at " << x << "," << y;
            } else if (was != qRgb(0, 0, 0)) {
                // The edge of a letter: between the text's box and its ink.
                ASSERT_GT(qRed(is), qRed(colours.field)) << "text at " << x << "," << y;
                ASSERT_LT(qRed(is), qRed(colours.text)) << "text at " << x << "," << y;
            }
        }
    }
    for (const QPoint p : {QPoint(0, 0), QPoint(683, 332), QPoint(30, 100), QPoint(400, 303),
                           QPoint(400, 283), QPoint(40, 302), QPoint(45, 263), QPoint(49, 280)}) {
        EXPECT_EQ(night.pixel(p), colours.pen)
            << "frame, axis, grid or outline at " << p.x() << "," << p.y();
    }
    uitest::menuItem(form, "Вид", "День")->trigger();
    EXPECT_EQ(redraw(), day);
}

TEST_F(Views, EveryOtherWindowTakesTheNightPaletteAndTheDayOneComesBack) {
    const QPalette day = QApplication::palette();
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    const QPalette night = QApplication::palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole) {
                continue;
            }
            const QRgb colour =
                night.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgb();
            EXPECT_TRUE(redOnly(colour) && qRed(colour) <= 190)
                << "group " << group << ", role " << role << ": " << std::hex << colour;
        }
    }
    uitest::menuItem(form, "Вид", "День")->trigger();
    EXPECT_EQ(QApplication::palette(), day);
}

TEST_F(Views, TheHeaderAndThePictureChangeTheirColoursAndComeBack) {
    const QImage dayHeader = uitest::shownOnScreen(form.Panel1);
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    QApplication::processEvents();
    expectNightPixels(form.Panel1->grab().toImage(), "the header by night");
    uitest::menuItem(form, "Вид", "День")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.Panel1->grab().toImage().convertToFormat(dayHeader.format()), dayHeader);
}

TEST_F(Views, TheErrorBoxByNightIsDimRedIconAndAll) {
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    form.delayI->setText(QStringLiteral("abc"));
    QImage box;
    const auto shown = uitest::closeDialogs(
        [this] { QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, QPoint(8, 4)); },
        [&box] { box = QApplication::activeModalWidget()->grab().toImage(); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].stopIcon) << "still the stop icon";
    expectNightPixels(box, "the error box by night");
}

TEST_F(Views, TheMenuMarksTheViewInForceAndTheSettingsKeepIt) {
    EXPECT_TRUE(uitest::menuItem(form, "Вид", "День")->isChecked());
    EXPECT_FALSE(uitest::menuItem(form, "Вид", "Ночь")->isChecked());
    EXPECT_EQ(storedNight(), "<absent>") << "nothing written before a choice";
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    EXPECT_TRUE(uitest::menuItem(form, "Вид", "Ночь")->isChecked());
    EXPECT_FALSE(uitest::menuItem(form, "Вид", "День")->isChecked());
    EXPECT_EQ(storedNight(), "1");
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    EXPECT_TRUE(uitest::menuItem(form, "Вид", "Ночь")->isChecked()) << "choosing it again keeps it";
    uitest::menuItem(form, "Вид", "День")->trigger();
    EXPECT_TRUE(uitest::menuItem(form, "Вид", "День")->isChecked());
    EXPECT_FALSE(uitest::menuItem(form, "Вид", "Ночь")->isChecked());
    EXPECT_EQ(storedNight(), "0");
}

class StartedByNight : public Views {
protected:
    StartedByNight() : Views("[view]\nnight=1\n") {}
};

TEST_F(StartedByNight, TheStoredViewIsInForceFromTheStart) {
    EXPECT_TRUE(ui::nightViewInForce());
    EXPECT_TRUE(uitest::menuItem(form, "Вид", "Ночь")->isChecked());
    EXPECT_FALSE(uitest::menuItem(form, "Вид", "День")->isChecked());
    expectNightPixels(redraw(), "the first chart");
}

} // namespace
