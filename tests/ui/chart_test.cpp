// SPDX-License-Identifier: MIT
#include "chart_model.h"
#include "window_fixture.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <random>

namespace {

using uitest::WindowTest;

const QRgb black = qRgb(0, 0, 0);
const QRgb grey = qRgb(200, 200, 200);
const QRgb red = qRgb(255, 0, 0);

// The chart at the design size, 684 x 333: baseline 303.
class Chart : public WindowTest {
protected:
    QImage redraw() {
        form.sgraf();
        return uitest::shownOnScreen(form.graf);
    }
};

TEST_F(Chart, DrawsAtTheDesignSize) {
    EXPECT_EQ(redraw().size(), QSize(684, 333));
}

TEST_F(Chart, FieldIsGreyInsideABlackFrame) {
    const QImage chart = redraw();
    for (const QPoint p : {QPoint(0, 0), QPoint(683, 0), QPoint(0, 332), QPoint(683, 332),
                           QPoint(300, 0), QPoint(300, 332), QPoint(0, 150), QPoint(683, 150)}) {
        EXPECT_EQ(chart.pixel(p), black) << p.x() << "," << p.y();
    }
    for (const QPoint p : {QPoint(1, 1), QPoint(682, 331), QPoint(300, 320), QPoint(100, 100)}) {
        EXPECT_EQ(chart.pixel(p), grey) << p.x() << "," << p.y();
    }
}

TEST_F(Chart, AxesRunDownColumn30AndAlongTheBaseline) {
    const QImage chart = redraw();
    for (int y = 0; y < 303; ++y) {
        ASSERT_EQ(chart.pixel(30, y), black) << "row " << y;
    }
    for (int x = 40; x < 684; ++x) {
        ASSERT_EQ(chart.pixel(x, 303), black) << "column " << x;
    }
    EXPECT_EQ(chart.pixel(29, 303), grey) << "the axis starts at column 30";
    EXPECT_EQ(chart.pixel(31, 150), grey);
}

TEST_F(Chart, GridLinesLieEvery20RowsUpFromTheBaseline) {
    const QImage chart = redraw();
    for (int y = 1; y < 332; ++y) {
        const bool gridRow = y <= 303 && (303 - y) % 20 == 0;
        ASSERT_EQ(chart.pixel(400, y), gridRow ? black : grey) << "row " << y;
    }
    EXPECT_EQ(chart.pixel(29, 283), grey) << "grid lines start at the axis";
}

// The text as the chart's surface draws it on grey, alone.
QImage textAlone(const QString& text, const QFont& font) {
    QImage alone(QFontMetrics(font).horizontalAdvance(text), 13, QImage::Format_RGB32);
    ui::DrawingSurface surface(alone, font);
    surface.setFill(QColor(grey));
    surface.textOut(0, 0, text);
    return alone;
}

int darkPixels(const QImage& image, const QRect& where) {
    int dark = 0;
    for (int y = where.top(); y <= where.bottom(); ++y) {
        for (int x = where.left(); x <= where.right(); ++x) {
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    return dark;
}

TEST_F(Chart, ValueLabelsReadAsCountsFourPixelsAboveTheirLines) {
    const QImage chart = redraw();
    for (int i = 0; i < 16; ++i) {
        const QImage label = textAlone(QString::number(20 * i), form.graf->font());
        const QRect box(5, 333 - 34 - 20 * i, label.width(), 13);
        const QRect seen = box & chart.rect();
        EXPECT_EQ(chart.copy(seen), label.copy(seen.translated(-box.topLeft())))
            << "the label of the line at row " << 303 - 20 * i;
    }
}

TEST_F(Chart, TimeTickStandsUnderTheAxisAtSlot0) {
    EXPECT_GT(darkPixels(redraw(), QRect(30, 305, 6, 10)), 4)
        << "the tick \"|\" under the left edge of bar 0";
}

TEST_F(Chart, TimeLabelShowsHourAndMinuteWithoutLeadingZeros) {
    tally.slotTimes[0] = platform::dayFraction(testsupport::at(2024, 3, 5, 9, 5, 0));
    const QImage chart = redraw();
    const QImage label = textAlone(QStringLiteral("9:5"), form.graf->font());
    const QRect box(25, 313, label.width(), 13);
    // The tick's box, drawn after the label, covers its top rows from column 30 on.
    const QRect free(25, 317, 5, 9);
    EXPECT_EQ(chart.copy(free), label.copy(free.translated(-box.topLeft())));
    EXPECT_GT(darkPixels(chart, box), 10);
}

struct Bar {
    int count;
    bool filled;
};

class BarOfCount : public Chart, public testing::WithParamInterface<Bar> {};

TEST_P(BarOfCount, IsAnOutlineBelow3AndRedFrom3) {
    const Bar& bar = GetParam();
    tally.curSlot = 3;
    tally.slotHits[2] = bar.count;
    const QImage chart = redraw();
    const int top = 303 - bar.count;
    for (int x = 50; x < 60; ++x) {
        EXPECT_EQ(chart.pixel(x, top), black) << "top outline, column " << x;
        EXPECT_EQ(chart.pixel(x, 302), black) << "bottom outline, column " << x;
    }
    EXPECT_EQ(chart.pixel(50, 302 - bar.count / 2), black) << "left outline";
    EXPECT_EQ(chart.pixel(59, 302 - bar.count / 2), black) << "right outline";
    EXPECT_EQ(chart.pixel(55, 302 - bar.count / 2), bar.filled ? red : black)
        << "inside of a bar of " << bar.count;
    EXPECT_NE(chart.pixel(55, top - 1), black) << "nothing above the bar";
}

INSTANTIATE_TEST_SUITE_P(Chart, BarOfCount,
                         testing::Values(Bar{1, false}, Bar{2, false}, Bar{3, true}, Bar{17, true},
                                         Bar{250, true}));

TEST_F(Chart, NoBarAtTheStartOfTheRun) {
    const QImage chart = redraw();
    EXPECT_EQ(chart.pixel(35, 302), grey);
}

TEST_F(Chart, Bar64IsWholeAndBar65IsCutAtTheRightEdge) {
    tally.curSlot = 66;
    tally.slotHits[64] = 5;
    tally.slotHits[65] = 5;
    tally.slotHits[66] = 5;
    const QImage chart = redraw();
    EXPECT_EQ(chart.pixel(670, 300), black) << "bar 64's left outline";
    EXPECT_EQ(chart.pixel(675, 300), red);
    EXPECT_EQ(chart.pixel(679, 300), black) << "bar 64's right outline";
    EXPECT_EQ(chart.pixel(680, 300), black) << "bar 65's left outline";
    for (int x = 681; x < 684; ++x) {
        EXPECT_EQ(chart.pixel(x, 300), red) << "bar 65 runs on past the edge, column " << x;
    }
}

TEST_F(Chart, BarTallerThanTheBaselineIsCutAtTheTop) {
    tally.slotHits[0] = 1000;
    const QImage chart = redraw();
    EXPECT_EQ(chart.pixel(35, 0), red) << "no top outline: it lies above the edge";
    EXPECT_EQ(chart.pixel(30, 0), black);
    EXPECT_EQ(chart.pixel(39, 0), black);
}

TEST_F(Chart, BarsBeyondTheRightEdgeChangeNothingSeen) {
    tally.slotHits[0] = 4;
    const QImage first = redraw();
    tally.curSlot = core::lastSlot;
    tally.slotHits[core::lastSlot] = 9;
    EXPECT_EQ(redraw(), first);
}

TEST_F(Chart, ResizeTakesEffectAtTheNextRedraw) {
    redraw();
    form.resize(form.width() + 100, form.height() + 60);
    const QImage chart = redraw();
    ASSERT_EQ(chart.size(), QSize(784, 393));
    EXPECT_EQ(chart.pixel(700, 363), black) << "the new baseline";
    EXPECT_EQ(chart.pixel(700, 343), black) << "the first grid line above it";
    EXPECT_EQ(chart.pixel(700, 392), black) << "the new bottom edge of the frame";
    EXPECT_EQ(chart.pixel(700, 373), grey);
}

// Random tallies, some bars cut at the top, at the design size and at sizes the window is
// resized to, against the chart drawn step by step.
TEST_F(Chart, EveryPixelIsThatOfDrawingTheStepsOneAfterAnother) {
    std::mt19937 random(20);
    const QSize design = form.size();
    for (int run = 0; run < 400; ++run) {
        if (run % 50 == 49) {
            form.resize(design.width() + static_cast<int>(random() % 700) - 300,
                        design.height() + static_cast<int>(random() % 500) - 200);
        }
        const int maxHits = std::array{3, 40, 400, 2000}[random() % 4];
        tally.curSlot = random() % 5 == 0 ? core::lastSlot : static_cast<int>(random() % 150);
        for (std::size_t i = 0; i < 200; ++i) {
            tally.slotHits[i] =
                random() % 3 == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(maxHits));
        }
        tally.slotTimes[0] = static_cast<double>(random() % 86400) / 86400;
        const QImage shown = redraw();
        const QImage model = uitest::modelChart(tally, form.graf->size(), &form.graf->font())
                                 .convertToFormat(shown.format());
        ASSERT_EQ(shown, model) << "run " << run << " at " << shown.width() << "x" << shown.height()
                                << ", curSlot " << tally.curSlot;
    }
}

TEST_F(Chart, PaintBoxShowsBlackOutsideARedraw) {
    redraw();
    EXPECT_EQ(form.graf->grab().toImage().pixel(100, 100), black);
}

// A tick that changes nothing shows the pixels the window keeps; once they were painted over,
// the same counts are drawn again.
TEST_F(Chart, SameCountsAfterTheChartWasPaintedOverAreDrawnAgain) {
    tally.slotHits[0] = 5;
    const QImage first = redraw();
    EXPECT_EQ(redraw(), first);
    form.graf->update();
    QCoreApplication::processEvents();
    ASSERT_EQ(uitest::shownOnScreen(form.graf).pixel(100, 100), black);
    EXPECT_EQ(redraw(), first);
}

TEST_F(Chart, TickRedrawsTheCountsAsTheyWereBeforeIt) {
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    tally.slotHits[0] = 2;
    tickTimer1();
    EXPECT_EQ(uitest::shownOnScreen(form.graf).pixel(35, 301), black)
        << "2 drawn, then counted to 3";
    tickTimer1();
    EXPECT_EQ(uitest::shownOnScreen(form.graf).pixel(35, 301), red);
}

} // namespace
