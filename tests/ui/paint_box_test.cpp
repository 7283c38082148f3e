// SPDX-License-Identifier: MIT
#include "ui/paint_box.h"
#include "window_driver.h"

#include <QTest>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

class PaintBoxTest : public testing::Test {
protected:
    PaintBoxTest() {
        window.resize(40, 30);
        box->setGeometry(5, 5, 20, 10);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void redrawRed() {
        box->redraw([this] {
            box->canvas().setFill(Qt::red);
            box->canvas().rectangle(-1, -1, 30, 30);
        });
    }

    QWidget window;
    ui::PaintBox* box = new ui::PaintBox(&window);
};

TEST_F(PaintBoxTest, RedrawShowsAtOnceOnTheWindow) {
    redrawRed();
    const QImage shown = uitest::shownOnScreen(box);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(19, 9), qRgb(255, 0, 0));
    EXPECT_NE(uitest::shownOnScreen(&window).pixel(4, 4), qRgb(255, 0, 0)) << "nothing outside";
}

TEST_F(PaintBoxTest, FailureOfADrawReachesTheRedrawsCaller) {
    EXPECT_THROW(box->redraw([] { throw std::runtime_error("cannot draw"); }), std::runtime_error);
    EXPECT_THROW(box->canvas(), std::logic_error) << "no surface outside a redraw";
    redrawRed();
    EXPECT_EQ(uitest::shownOnScreen(box).pixel(10, 5), qRgb(255, 0, 0)) << "the next redraw";
}

TEST_F(PaintBoxTest, PartlyCoveredBoxIsDrawnAroundWhatLiesAbove) {
    auto* above = new QWidget(&window);
    above->setAutoFillBackground(true);
    above->setPalette(QPalette(Qt::blue));
    above->setGeometry(0, 0, 10, 10);
    above->show();
    QCoreApplication::processEvents();
    redrawRed();
    const QImage shown = uitest::shownOnScreen(box);
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 255)) << "under the widget above";
    EXPECT_EQ(shown.pixel(10, 5), qRgb(255, 0, 0));
}

// Two redraws of the box, the first with content {1}; between them something happens to the
// box, and the second tells its own content or none. The second draws again unless the window's
// surface still holds the first's pixels and both say they draw the same.
struct SecondRedraw {
    const char* what;
    std::function<void(ui::PaintBox&)> between;
    std::optional<std::vector<std::int32_t>> content;
    bool draws;
};

const SecondRedraw secondRedraws[] = {
    {"the same content, nothing between", [](ui::PaintBox&) {}, std::vector{1}, false},
    {"other content", [](ui::PaintBox&) {}, std::vector{2}, true},
    {"a redraw that tells no content", [](ui::PaintBox&) {}, std::nullopt, true},
    {"after another paint of the box",
     [](ui::PaintBox& box) {
         box.update();
         QCoreApplication::processEvents();
     },
     std::vector{1}, true},
    {"after a resize", [](ui::PaintBox& box) { box.resize(18, 10); }, std::vector{1}, true},
    {"after a change of font",
     [](ui::PaintBox& box) {
         QFont font = box.font();
         font.setPointSize(font.pointSize() + 3);
         box.setFont(font);
     },
     std::vector{1}, true},
    {"after a failed redraw",
     [](ui::PaintBox& box) {
         EXPECT_THROW(box.redraw([] { throw std::runtime_error("cannot draw"); }, {2}),
                      std::runtime_error);
     },
     std::vector{1}, true},
};

class SecondRedrawTest : public PaintBoxTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(SecondRedrawTest, DrawsUnlessTheSurfaceHoldsTheSameDrawing) {
    const SecondRedraw& c = secondRedraws[GetParam()];
    int draws = 0;
    const auto draw = [this, &draws] {
        ++draws;
        box->canvas().setFill(Qt::red);
        box->canvas().rectangle(-1, -1, 30, 30);
    };
    box->redraw(draw, {1});
    c.between(*box);
    draws = 0;
    if (c.content) {
        box->redraw(draw, *c.content);
    } else {
        box->redraw(draw);
    }
    EXPECT_EQ(draws, c.draws ? 1 : 0) << c.what;
    EXPECT_EQ(uitest::shownOnScreen(box).pixel(10, 5), qRgb(255, 0, 0)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(PaintBox, SecondRedrawTest,
                         testing::Range(std::size_t(0), std::size(secondRedraws)));

// A widget over part of the box, opaque (the box is drawn on a picture of its own) or not (it
// paints over the box after each of the box's paints).
class CoveredBoxTest : public PaintBoxTest, public testing::WithParamInterface<bool> {};

TEST_P(CoveredBoxTest, IsDrawnOnEveryRedraw) {
    auto* above = new QWidget(&window);
    above->setAutoFillBackground(GetParam());
    above->setGeometry(0, 0, 10, 10);
    above->show();
    QCoreApplication::processEvents();
    int draws = 0;
    for (int i = 0; i < 2; ++i) {
        box->redraw([&draws] { ++draws; }, {1});
    }
    EXPECT_EQ(draws, 2);
}

INSTANTIATE_TEST_SUITE_P(PaintBox, CoveredBoxTest, testing::Bool());

} // namespace
