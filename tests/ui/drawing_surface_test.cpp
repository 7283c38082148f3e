#include "ui/drawing_surface.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <set>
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

} // namespace
