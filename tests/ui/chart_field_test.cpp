// SPDX-License-Identifier: MIT
#include "chart_model.h"
#include "ui/chart_field.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <span>

namespace {

constexpr ui::ChartField::Layout layout{
    30, 30, 10, 20, qRgb(200, 200, 200), qRgb(255, 0, 0), qRgb(0, 0, 0)};

// The bars the chart passes: those that begin left of the right edge.
std::span<const std::int32_t> barsInSight(const core::Tally& tally, int width) {
    const int shown = std::max(std::min(tally.curSlot, (width - 31) / 10) + 1, 0);
    return std::span(tally.slotHits).first(static_cast<std::size_t>(shown));
}

struct Odd {
    const char* title;
    QSize size;
};

void PrintTo(const Odd& odd, std::ostream* os) {
    *os << odd.title;
}

class ChartFieldAtOddSizes : public testing::TestWithParam<Odd> {};

// Sizes where the axes, the grid or the bars leave the picture, bars of every height up to past
// the top edge: the same pixels as the steps drawn one over another.
TEST_P(ChartFieldAtOddSizes, StoresThePixelsOfTheStepsDrawnInTurn) {
    const Odd& odd = GetParam();
    auto tally = std::make_unique<core::Tally>();
    std::mt19937 random(7);
    for (int run = 0; run < 40; ++run) {
        tally->curSlot = static_cast<int>(random() % 120);
        for (std::size_t i = 0; i < 120; ++i) {
            tally->slotHits[i] =
                static_cast<int>(random() % static_cast<unsigned>(2 * odd.size.height() + 3));
        }
        QImage stored(odd.size, QImage::Format_RGB32);
        stored.fill(Qt::white);
        ui::DrawingSurface surface(stored, QFont());
        ui::ChartField(surface, layout, barsInSight(*tally, odd.size.width())).store();
        ASSERT_EQ(stored, uitest::modelChart(*tally, odd.size, nullptr))
            << odd.title << ", run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ChartFieldAtOddSizes,
    testing::Values(Odd{"OnePixel", {1, 1}}, Odd{"TwoRows", {50, 2}},
                    Odd{"BaselineAboveTheTop", {80, 20}}, Odd{"BaselineOnTheTopRow", {80, 30}},
                    Odd{"BaselineOnTheSecondRow", {80, 31}}, Odd{"TwoBarRows", {80, 32}},
                    Odd{"NarrowerThanTheAxis", {25, 100}}, Odd{"AxisOnTheRightEdge", {31, 100}},
                    Odd{"FirstBarCut", {35, 100}}, Odd{"Wide", {1500, 77}},
                    Odd{"GridLineOnTheTopRow", {200, 70}}),
    [](const auto& test) { return std::string(test.param.title); });

// A text drawn on the field after it was stored lies under the bars it meets, as when the bars
// are drawn after it.
TEST(ChartField, ATextOverTheBarsGoesUnderThem) {
    auto tally = std::make_unique<core::Tally>();
    tally->curSlot = 20;
    for (std::size_t i = 0; i < 21; ++i) {
        tally->slotHits[i] = static_cast<int>(i * 13 % 250);
    }
    const QSize size(400, 333);
    const QString text = QStringLiteral("under 12345 the bars");
    QImage stored(size, QImage::Format_RGB32);
    {
        ui::DrawingSurface surface(stored, QFont());
        const ui::ChartField field(surface, layout, barsInSight(*tally, size.width()));
        field.store();
        surface.setFill(QColor(200, 200, 200));
        field.cover(surface.textOut(40, 200, text));
    }
    QImage model = uitest::modelChart(*tally, size, nullptr);
    {
        ui::DrawingSurface surface(model, QFont());
        surface.setFill(QColor(200, 200, 200));
        surface.textOut(40, 200, text);
        surface.setFill(QColor(255, 0, 0));
        for (int i = 0; i <= tally->curSlot; ++i) {
            surface.rectangle(30 + 10 * i, 303 - tally->slotHits[static_cast<std::size_t>(i)],
                              40 + 10 * i, 303);
        }
    }
    EXPECT_EQ(stored, model);
}

} // namespace
