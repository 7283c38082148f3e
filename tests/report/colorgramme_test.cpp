// SPDX-License-Identifier: MIT
#include "report/network/colorgramme.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

using report::ColorgrammeLayout;
using report::HourGrid;
using testsupport::at;

namespace {

QColor centreOf(const QImage& image, const QRect& cell) {
    return image.pixelColor(cell.center());
}

std::string name(const QColor& c) {
    return c.name().toStdString();
}

class ColorgrammeTest : public testing::Test {
protected:
    ColorgrammeTest() {
        // 2 October 03h observed with nothing, 3 October 05h ten echoes (the maximum),
        // 4 October 06h five: everything else not observed.
        observe(2, 3, 0);
        observe(3, 5, 10);
        observe(4, 6, 5);
        image = report::colorgramme(grid, QStringLiteral("Kevzor-4  ·  October 2026"));
    }
    void observe(int day, int hour, int echoes) {
        const auto start = platform::utInstant(at(2026, 10, day, hour, 0));
        grid.markObserved(start, start + 3599, report::HourSource::given);
        for (int i = 0; i < echoes; ++i) {
            grid.count(start + i);
        }
    }

    HourGrid grid{{2026, 10}};
    QImage image;
};

TEST_F(ColorgrammeTest, PaintsEachHourInItsColour) {
    ASSERT_EQ(image.size(), ColorgrammeLayout::size(31));
    EXPECT_EQ(name(centreOf(image, ColorgrammeLayout::cell(1, 0))), "#000000") << "not observed";
    EXPECT_EQ(name(centreOf(image, ColorgrammeLayout::cell(31, 23))), "#000000") << "not observed";
    EXPECT_EQ(name(centreOf(image, ColorgrammeLayout::cell(2, 3))), "#0000ff") << "0 is blue";
    EXPECT_EQ(name(centreOf(image, ColorgrammeLayout::cell(3, 5))), "#ff0000")
        << "the maximum is red";
    EXPECT_EQ(name(centreOf(image, ColorgrammeLayout::cell(4, 6))), "#00ff00")
        << "half the maximum is green";
}

TEST_F(ColorgrammeTest, FillsTheWholeCellAndLeavesTheGap) {
    const QRect cell = ColorgrammeLayout::cell(3, 5);
    EXPECT_EQ(name(image.pixelColor(cell.topLeft())), "#ff0000");
    EXPECT_EQ(name(image.pixelColor(cell.bottomRight())), "#ff0000");
    EXPECT_EQ(name(image.pixelColor(cell.bottomRight() + QPoint(1, 1))), "#ffffff");
}

TEST_F(ColorgrammeTest, ScaleBarRunsFromBlueToRed) {
    const QRect bar = ColorgrammeLayout::bar(31);
    EXPECT_EQ(name(image.pixelColor(bar.center().x(), bar.top())), "#ff0000");
    EXPECT_EQ(name(image.pixelColor(bar.center().x(), bar.bottom())), "#0000ff");
}

TEST(Colorgramme, HasOneColumnPerDayOfTheMonth) {
    const QImage february = report::colorgramme(HourGrid({2027, 2}), QString());
    EXPECT_EQ(february.size(), ColorgrammeLayout::size(28));
    EXPECT_LT(ColorgrammeLayout::size(28).width(), ColorgrammeLayout::size(31).width());
    EXPECT_EQ(name(february.pixelColor(ColorgrammeLayout::cell(28, 0).center())), "#000000");
}

TEST(Colorgramme, AMonthOfNothingButZerosIsBlue) {
    HourGrid grid({2026, 10});
    const auto start = platform::utInstant(at(2026, 10, 1, 0, 0));
    grid.markObserved(start, start + 3599, report::HourSource::given);
    const QImage image = report::colorgramme(grid, QString());
    EXPECT_EQ(name(image.pixelColor(ColorgrammeLayout::cell(1, 0).center())), "#0000ff");
}

// The program's month window names its hours in Russian; only the labels down the side differ
// from the network's picture.
TEST(Colorgramme, RussianHoursChangeOnlyTheLabelsBesideTheCells) {
    const HourGrid grid({2026, 10});
    const QImage network = report::colorgramme(grid, QStringLiteral("t"));
    const QImage russian =
        report::colorgramme(grid, QStringLiteral("t"), report::ColorgrammeColours::day,
                            report::ColorgrammeHours::russian);
    ASSERT_EQ(network.size(), russian.size());
    const int left = ColorgrammeLayout::left;
    EXPECT_EQ(network.copy(left, 0, network.width() - left, network.height()),
              russian.copy(left, 0, russian.width() - left, russian.height()));
    EXPECT_NE(network.copy(0, 0, left, network.height()),
              russian.copy(0, 0, left, network.height()))
        << "the hours are labelled otherwise";
}

// Ink in the rectangle: a pixel other than the background's white.
int inkIn(const QImage& image, const QRect& area) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return ink;
}

// The codes of the peaks stand under their days' numbers, a row more for each code a day has;
// everything above them is the picture without marks, and a mark of no day of the month is
// left out.
TEST(Colorgramme, MarksPeaksUnderTheirDaysAndMovesNothingElse) {
    const HourGrid grid({2027, 1});
    const QImage plain = report::colorgramme(grid, QStringLiteral("t"));
    const std::vector<report::DayMark> marks{
        {4, QStringLiteral("QUA")}, {14, QStringLiteral("GEM")}, {14, QStringLiteral("URS")},
        {0, QStringLiteral("XXX")}, {32, QStringLiteral("YYY")}};
    const QImage marked = report::colorgramme(grid, QStringLiteral("t"),
                                              report::ColorgrammeColours::day,
                                              report::ColorgrammeHours::russian, marks);
    const QImage russian = report::colorgramme(grid, QStringLiteral("t"),
                                               report::ColorgrammeColours::day,
                                               report::ColorgrammeHours::russian);
    ASSERT_EQ(plain.size(), ColorgrammeLayout::size(31)) << "the network's picture as it was";
    ASSERT_EQ(marked.size(), ColorgrammeLayout::size(31, 2)) << "two codes on the 14th";
    const int codes = ColorgrammeLayout::mark(1, 0).top();
    EXPECT_EQ(marked.copy(0, 0, marked.width(), codes), russian.copy(0, 0, russian.width(), codes))
        << "nothing above the codes moved";
    const auto under = [](int day, int row) { return ColorgrammeLayout::mark(day, row); };
    EXPECT_GT(inkIn(marked, under(4, 0)), 10) << "QUA under the 4th";
    EXPECT_EQ(inkIn(marked, under(4, 1)), 0);
    EXPECT_GT(inkIn(marked, under(14, 0)), 10);
    EXPECT_GT(inkIn(marked, under(14, 1)), 10) << "the second code of the 14th below the first";
    for (const int day : {1, 3, 5, 13, 15, 31}) {
        EXPECT_EQ(inkIn(marked, under(day, 0).adjusted(4, 0, -4, 0)), 0) << day;
    }
}

struct RampCase {
    double fraction;
    const char* colour;
};

class RampTest : public testing::TestWithParam<RampCase> {};

TEST_P(RampTest, GoesBlueCyanGreenYellowRed) {
    EXPECT_EQ(name(report::rampColour(GetParam().fraction)), GetParam().colour)
        << GetParam().fraction;
}

INSTANTIATE_TEST_SUITE_P(Ramp, RampTest,
                         testing::Values(RampCase{-1, "#0000ff"}, RampCase{0, "#0000ff"},
                                         RampCase{0.125, "#0080ff"}, RampCase{0.25, "#00ffff"},
                                         RampCase{0.5, "#00ff00"}, RampCase{0.75, "#ffff00"},
                                         RampCase{0.875, "#ff7f00"}, RampCase{1, "#ff0000"},
                                         RampCase{2, "#ff0000"}));

TEST(PngBytes, ReadBackAsThePicture) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    const QByteArray bytes = report::pngBytes(image);
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(bytes, "PNG").pixelColor(2, 1), QColor(1, 2, 3));
}

} // namespace
