// SPDX-License-Identifier: MIT
#include "ui/drawing_surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb fill = qRgb(200, 200, 200);

QFont font11() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

// A white 40 x 20 picture drawn on with the fill colour grey.
struct Picture {
    Picture() { image.fill(Qt::white); }
    QImage image{40, 20, QImage::Format_RGB32};

    template <typename Draw> void draw(Draw&& how) {
        ui::DrawingSurface surface(image, font11());
        surface.setFill(QColor(fill));
        how(surface);
    }
    // Every pixel of the colour, as "x,y".
    std::set<std::string> pixels(QRgb colour) const {
        std::set<std::string> found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == colour) {
                    found.insert(std::to_string(x) + "," + std::to_string(y));
                }
            }
        }
        return found;
    }
};

TEST(DrawingSurface, RectangleCoversX1ToX2Minus1WithOutlineAndFill) {
    Picture picture;
    picture.draw([](ui::DrawingSurface& s) { s.rectangle(2, 3, 6, 6); });
    EXPECT_EQ(picture.pixels(fill), (std::set<std::string>{"3,4", "4,4"}));
    EXPECT_EQ(picture.pixels(black), (std::set<std::string>{"2,3", "3,3", "4,3", "5,3", "2,4",
                                                            "5,4", "2,5", "3,5", "4,5", "5,5"}));
}

struct Empty {
    int x1, y1, x2, y2;
};

class EmptyRectangle : public testing::TestWithParam<Empty> {};

TEST_P(EmptyRectangle, DrawsNothing) {
    const Empty& r = GetParam();
    Picture picture;
    picture.draw([&r](ui::DrawingSurface& s) { s.rectangle(r.x1, r.y1, r.x2, r.y2); });
    EXPECT_EQ(picture.pixels(white).size(), 800u)
        << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
}

INSTANTIATE_TEST_SUITE_P(DrawingSurface, EmptyRectangle,
                         testing::Values(Empty{3, 3, 3, 9}, Empty{3, 3, 9, 3}, Empty{0, 0, 0, 0}));

TEST(DrawingSurface, RectangleFarBeyondTheEdgesIsCut) {
    Picture picture;
    picture.draw([](ui::DrawingSurface& s) { s.rectangle(-1'000'000, 5, 2'000'000'000, 8); });
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(picture.image.pixel(x, 5), black) << x;
        EXPECT_EQ(picture.image.pixel(x, 6), fill) << x;
        EXPECT_EQ(picture.image.pixel(x, 7), black) << x;
    }
    EXPECT_EQ(picture.pixels(white).size(), 40u * 17u);
}

struct Rectangle {
    const char* name;
    int x1, y1, x2, y2;
};

void PrintTo(const Rectangle& r, std::ostream* os) {
    *os << r.name;
}

class RectangleAnywhere : public testing::TestWithParam<Rectangle> {};

// Every pixel against the rule: the outline black, the inside grey, the rest untouched, cut to
// the picture, whatever the rectangle's width (the surface takes narrow, bar-wide and wide runs
// of pixels different ways).
TEST_P(RectangleAnywhere, OutlinesAndFillsExactlyItsPixels) {
    const Rectangle& r = GetParam();
    Picture picture;
    picture.draw([&r](ui::DrawingSurface& s) { s.rectangle(r.x1, r.y1, r.x2, r.y2); });
    for (int y = 0; y < picture.image.height(); ++y) {
        for (int x = 0; x < picture.image.width(); ++x) {
            const bool covered = x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
            const bool edge = x == r.x1 || x == r.x2 - 1 || y == r.y1 || y == r.y2 - 1;
            const QRgb expected = !covered ? white : edge ? black : fill;
            ASSERT_EQ(picture.image.pixel(x, y), expected) << r.name << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DrawingSurface, RectangleAnywhere,
    testing::Values(Rectangle{"OneWide", 7, 3, 8, 9}, Rectangle{"OneHigh", 3, 7, 13, 8},
                    Rectangle{"TwoHigh", 3, 7, 13, 9}, Rectangle{"ThreeWide", 5, 2, 8, 19},
                    Rectangle{"SevenWide", 5, 2, 12, 19}, Rectangle{"EightWide", 5, 2, 13, 19},
                    Rectangle{"BarWide", 2, 3, 12, 20}, Rectangle{"SixteenWide", 3, 1, 19, 10},
                    Rectangle{"SeventeenWide", 3, 1, 20, 10}, Rectangle{"Wide", 1, 1, 39, 19},
                    Rectangle{"CutAtTheLeft", -4, 2, 6, 12},
                    Rectangle{"CutAtTheRight", 35, 2, 45, 12},
                    Rectangle{"CutAtTheTop", 10, -5, 20, 6},
                    Rectangle{"CutAtTheBottom", 10, 15, 20, 30},
                    Rectangle{"BeyondTheRightEdge", 40, 2, 50, 12},
                    Rectangle{"AboveTheTopEdge", 10, -9, 20, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DrawingSurface, TouchingRectanglesShareNoPixel) {
    Picture picture;
    picture.draw([](ui::DrawingSurface& s) {
        s.rectangle(0, 5, 10, 20);
        s.rectangle(10, 8, 20, 20);
    });
    for (int y = 8; y < 19; ++y) {
        EXPECT_EQ(picture.image.pixel(9, y), black) << y;
        EXPECT_EQ(picture.image.pixel(10, y), black) << y;
        EXPECT_EQ(picture.image.pixel(8, y), fill) << y;
        EXPECT_EQ(picture.image.pixel(11, y), y == 8 ? black : fill) << y;
    }
}

TEST(DrawingSurface, DrawsOnlyOn32BitRgbPictures) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    EXPECT_THROW(ui::DrawingSurface(picture, font11()), std::invalid_argument);
}

struct Line {
    const char* name;
    QPoint from;
    QPoint to;
    std::set<std::string> covered;
};

void PrintTo(const Line& l, std::ostream* os) {
    *os << l.name;
}

class LineFromTo : public testing::TestWithParam<Line> {};

TEST_P(LineFromTo, CoversItsFirstPixelAndNotItsLast) {
    const Line& l = GetParam();
    Picture picture;
    picture.draw([&l](ui::DrawingSurface& s) {
        s.moveTo(l.from.x(), l.from.y());
        s.lineTo(l.to.x(), l.to.y());
    });
    EXPECT_EQ(picture.pixels(black), l.covered) << l.name;
}

INSTANTIATE_TEST_SUITE_P(
    DrawingSurface, LineFromTo,
    testing::Values(Line{"Rightwards", {1, 1}, {4, 1}, {"1,1", "2,1", "3,1"}},
                    Line{"Leftwards", {4, 1}, {1, 1}, {"4,1", "3,1", "2,1"}},
                    Line{"Downwards", {2, 2}, {2, 5}, {"2,2", "2,3", "2,4"}},
                    Line{"Upwards", {2, 5}, {2, 2}, {"2,5", "2,4", "2,3"}},
                    Line{"Diagonal", {0, 0}, {3, 3}, {"0,0", "1,1", "2,2"}},
                    Line{"DiagonalBack", {3, 3}, {0, 0}, {"3,3", "2,2", "1,1"}},
                    Line{"OffTheRightEdge", {37, 9}, {45, 9}, {"37,9", "38,9", "39,9"}},
                    Line{"OnePixelLong", {5, 5}, {6, 5}, {"5,5"}},
                    Line{"NoLength", {5, 5}, {5, 5}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DrawingSurface, LinesGoOnFromThePenPosition) {
    Picture picture;
    picture.draw([](ui::DrawingSurface& s) {
        s.moveTo(1, 0);
        s.lineTo(1, 2);
        s.lineTo(4, 2);
    });
    EXPECT_EQ(picture.pixels(black), (std::set<std::string>{"1,0", "1,1", "1,2", "2,2", "3,2"}));
}

TEST(DrawingSurface, TextFillsABoxAsWideAsTheTextAnd13High) {
    Picture picture;
    picture.draw([](ui::DrawingSurface& s) { s.textOut(3, 2, QStringLiteral("10")); });
    const int width = QFontMetrics(font11()).horizontalAdvance(QStringLiteral("10"));
    ASSERT_GT(width, 0);
    int dark = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inBox = x >= 3 && x < 3 + width && y >= 2 && y < 15;
            const QRgb pixel = picture.image.pixel(x, y);
            if (!inBox) {
                ASSERT_EQ(pixel, white) << x << "," << y;
            } else {
                ASSERT_NE(pixel, white) << x << "," << y;
                dark += qGray(pixel) < 100 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(dark, 5) << "the digits in the window-text colour";
}

struct TextCase {
    const char* text;
    QPoint at;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.text << " at " << c.at.x() << "," << c.at.y();
}

// A background of stripes, so that ink falling beyond a text's box shows against it.
QImage striped() {
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, (x + y) % 3 == 0 ? qRgb(0, 0, 255) : qRgb(255, 255, 255));
        }
    }
    return image;
}

class TextLikeThePainter : public testing::TestWithParam<TextCase> {};

// A text is laid out once, and drawn the first time and copied after when its ink stays in its
// box; the pixels are always those of the painter drawing the text at the baseline one ascent
// below the point, on the filled box, cut to the picture.
TEST_P(TextLikeThePainter, DrawsTheSamePixelsEveryTime) {
    const TextCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QFont font = font11();
    QImage expected = striped();
    {
        QPainter painter(&expected);
        const QFontMetrics metrics(font);
        painter.fillRect(c.at.x(), c.at.y(), metrics.horizontalAdvance(text), 13, QColor(fill));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(c.at.x(), c.at.y() + metrics.ascent(), text);
    }
    ui::TextLayouts layouts(font);
    for (int redraw = 0; redraw < 2; ++redraw) {
        QImage image = striped();
        ui::DrawingSurface surface(image, layouts);
        surface.setFill(QColor(fill));
        surface.textOut(c.at.x(), c.at.y(), text);
        EXPECT_TRUE(image == expected) << c.text << ", redraw " << redraw;
    }
}

INSTANTIATE_TEST_SUITE_P(DrawingSurface, TextLikeThePainter,
                         testing::Values(TextCase{"0", {3, 2}}, TextCase{"10", {3, 2}},
                                         TextCase{"160", {3, 2}}, TextCase{"9:5", {3, 2}},
                                         TextCase{"23:59", {3, 2}}, TextCase{"|", {3, 2}},
                                         TextCase{"Ж", {3, 2}}, TextCase{"300", {5, -1}},
                                         TextCase{"280", {-4, 10}}, TextCase{"12:34", {25, 12}},
                                         TextCase{"jfj", {8, 3}}, TextCase{"", {3, 2}}));

} // namespace
