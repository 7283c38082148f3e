#include "ui/paint_box.h"
#include "window_driver.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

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

} // namespace
