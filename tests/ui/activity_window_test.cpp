// SPDX-License-Identifier: MIT
// «Вид» → «Активность» over a generated month with the Quadrantids at their peak: the spans of
// the ranges, the background against the generator's sporadic rate, the window's plot, its
// hover, its ranges and date, the night view, the saved pictures; and the month window's codes
// of the peaks.

#include "report/network/colorgramme.h"
#include "sky/astronomy.h"
#include "sky/shower_table.h"
#include "support/environment.h"
#include "support/meteor_month.h"
#include "ui/activity_sky.h"
#include "ui/activity_window.h"
#include "ui/hourly_send.h"
#include "ui/month_window.h"
#include "ui/view_colours.h"
#include "window_fixture.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <cmath>
#include <cstdio>
#include <gmock/gmock.h>
#include <map>

namespace {

using platform::UtInstant;
using testsupport::at;

constexpr UtInstant hour = platform::secondsPerHour;
constexpr UtInstant day = 24 * hour;

UtInstant ut(int year, int month, int d, int h = 0) {
    return platform::utInstant(at(year, month, d, h, 0));
}

UtInstant quadrantids2027() {
    return sky::peakInstant(*sky::findShower(sky::builtinShowers(), "QUA"), 2027);
}

struct SpanCase {
    ui::ActivityRange range;
    UtInstant date;
    double longitude;
    UtInstant from;
    int hours;
};

class Spans : public testing::TestWithParam<SpanCase> {};

TEST_P(Spans, CoverTheirDays) {
    const SpanCase& c = GetParam();
    const ui::HourSpan span = ui::spanOf(c.range, c.date, c.longitude);
    EXPECT_EQ(span.from, c.from) << "from " << platform::utFields(span.from).day << " "
                                 << platform::utFields(span.from).hour << " h";
    EXPECT_EQ(span.hours, c.hours);
}

// A night from noon to noon of the station's mean solar time: 37° E is 2 h 28 min ahead of UT,
// its noon at 9:32 UT taken as 10 h; 75° W 5 h behind.
INSTANTIATE_TEST_SUITE_P(
    OfTheRanges, Spans,
    testing::Values(SpanCase{ui::ActivityRange::night, ut(2027, 1, 4), 37, ut(2027, 1, 3, 10), 24},
                    SpanCase{ui::ActivityRange::night, ut(2027, 1, 4), 0, ut(2027, 1, 3, 12), 24},
                    SpanCase{ui::ActivityRange::night, ut(2027, 1, 4), -75, ut(2027, 1, 3, 17), 24},
                    SpanCase{ui::ActivityRange::night, ut(2027, 1, 4), 180, ut(2027, 1, 3, 0), 24},
                    SpanCase{ui::ActivityRange::week, ut(2027, 1, 4), 37, ut(2026, 12, 29), 168},
                    SpanCase{ui::ActivityRange::month, ut(2027, 2, 14), 37, ut(2027, 2, 1), 672},
                    SpanCase{ui::ActivityRange::month, ut(2024, 2, 29), 37, ut(2024, 2, 1), 696},
                    SpanCase{ui::ActivityRange::month, ut(2026, 12, 31), 37, ut(2026, 12, 1),
                             744}));

TEST(HourSpan, TellsTheHourOfAnInstant) {
    const ui::HourSpan span{ut(2027, 1, 3, 10), 24};
    EXPECT_EQ(span.indexOf(span.from - 1), std::nullopt);
    EXPECT_EQ(span.indexOf(span.from), 0);
    EXPECT_EQ(span.indexOf(span.from + hour - 1), 0);
    EXPECT_EQ(span.indexOf(span.from + hour), 1);
    EXPECT_EQ(span.indexOf(span.hourStart(24) - 1), 23);
    EXPECT_EQ(span.indexOf(span.hourStart(24)), std::nullopt);
}

std::vector<std::string> codesOf(const std::vector<ui::ShowerCurve>& showers) {
    std::vector<std::string> codes;
    for (const ui::ShowerCurve& shower : showers) {
        codes.push_back(shower.code);
    }
    return codes;
}

// The week of the Geminids' peak: the Puppid-Velids (declination -45°) are active too, but their
// radiant never rises at 55° N; at 35° S both rise.
TEST(ShowersOver, KeepTheRadiantsThatRiseAtTheStation) {
    const ui::HourSpan week = ui::spanOf(ui::ActivityRange::week, ut(2026, 12, 15), 0);
    const std::vector<std::string> north = codesOf(ui::showersOver(week, 55, 37));
    const std::vector<std::string> south = codesOf(ui::showersOver(week, -35, 0));
    EXPECT_THAT(north, testing::Contains("GEM"));
    EXPECT_THAT(north, testing::Not(testing::Contains("PUP")));
    EXPECT_THAT(south, testing::Contains("GEM"));
    EXPECT_THAT(south, testing::Contains("PUP"));
}

// The month before January and January itself, the Quadrantids at their 2027 peak.
testsupport::MeteorMonth generatedMonth() {
    testsupport::MeteorMonth month;
    month.firstDay = ut(2026, 11, 20);
    month.days = 73; // up to 31 January
    month.peak = quadrantids2027();
    return month;
}

class GeneratedMonth : public testing::Test {
protected:
    GeneratedMonth() { testsupport::writeMeteorMonth("", month); }

    testsupport::ScopedVariable utc{"TZ", "UTC"};
    testsupport::TempCurrentDir folder;
    testsupport::MeteorMonth month = generatedMonth();
};

// Away from the peak the background, over January's hours, is the generator's sporadic rate
// within 5 %, and each UT hour's averaged over the days within 10 % of that hour's rate (an hour
// taken for its neighbour would be 13 % off where the rate changes fastest); at the peak the hand's
// count stands well above it, and the detector's is nine in ten of the hand's and a couple more.
TEST_F(GeneratedMonth, TheBackgroundIsTheSporadicRateAwayFromThePeak) {
    const ui::HourSpan span = ui::spanOf(ui::ActivityRange::month, ut(2027, 1, 15), 37);
    const ui::ActivityData data = ui::readActivity(span, 55, 37, ut(2027, 2, 1));
    ASSERT_EQ(data.hand.size(), 744u);
    ASSERT_EQ(data.background.size(), 744u);
    EXPECT_TRUE(data.machineRead);
    std::map<int, std::pair<double, int>> byHour; // the sum of the backgrounds and their number
    double peakHand = 0;
    double peakBackground = 0;
    int peakHours = 0;
    for (int i = 0; i < span.hours; ++i) {
        const UtInstant start = span.hourStart(i);
        const auto& background = data.background[static_cast<std::size_t>(i)];
        const auto& hand = data.hand[static_cast<std::size_t>(i)];
        EXPECT_EQ(hand.has_value(), month.listened(start)) << i;
        if (std::llabs(start + hour / 2 - month.peak) <= 2 * hour && hand && background) {
            peakHand += *hand;
            peakBackground += *background;
            ++peakHours;
        }
        if (std::llabs(start - month.peak) < 3 * day || !background) {
            continue;
        }
        auto& [sum, count] = byHour[platform::utFields(start).hour];
        sum += *background;
        ++count;
    }
    ASSERT_EQ(byHour.size(), 24u);
    double backgrounds = 0;
    double rates = 0;
    for (const auto& [h, sums] : byHour) {
        const double mean = sums.first / sums.second;
        EXPECT_GE(sums.second, 20) << h << " h";
        EXPECT_NEAR(mean / month.sporadicRate(h), 1, 0.10)
            << h << " h UT: background " << mean << ", sporadic rate " << month.sporadicRate(h);
        backgrounds += sums.first;
        rates += sums.second * month.sporadicRate(h);
    }
    EXPECT_NEAR(backgrounds / rates, 1, 0.05);
    std::printf("background / sporadic rate away from the peak: %.4f\n", backgrounds / rates);
    ASSERT_GT(peakHours, 0);
    EXPECT_GT(peakHand / peakHours, peakBackground / peakHours + 0.6 * month.peakRate)
        << "the shower above the background at its peak";
    ASSERT_FALSE(data.showers.empty());
    EXPECT_EQ(data.showers.front().code, "QUA");
    EXPECT_EQ(data.showers.front().peak, month.peak);
    EXPECT_EQ(data.showers.front().elevation.size(), 744u);
}

// The window over the generated month, on a fake clock at noon of 4 January 2027.
class ActivityTest : public uitest::SettingsBefore, public uitest::WindowTest {
protected:
    ActivityTest()
        : SettingsBefore("[observatory]\nlat=55\nlong=37\nname=Москва\nobserver=Кевзор-4\n"),
          WindowTest(at(2027, 1, 4, 12, 0, 0)) {
        testsupport::MeteorMonth generated = generatedMonth();
        generated.days = 46;        // up to 4 January
        generated.reviewedDays = 2; // 3 and 4 January
        testsupport::writeMeteorMonth("", generated);
    }
    ~ActivityTest() override { ui::applyView(false); }

    ui::ActivityWindow& opened() {
        uitest::menuItem(form, "Вид", "Активность")->trigger();
        ui::ActivityWindow* window = form.activityWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(shown(*window));
        return *window;
    }
    // Waits up to ten seconds for the window's span.
    static bool shown(ui::ActivityWindow& window) {
        QSignalSpy spy(&window, &ui::ActivityWindow::shown);
        return spy.wait(10'000);
    }
    static void hover(QWidget* widget, const QPoint& point) {
        // The offscreen platform moves no pointer: the move comes as the toolkit would send it.
        QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    testsupport::ScopedVariable utc{"TZ", "UTC"};
};

TEST_F(ActivityTest, ComesLastInTheViewMenu) {
    QStringList captions;
    for (const QAction* entry : form.menuBar()->actions()) {
        if (entry->menu() != nullptr && entry->text() == "Вид") {
            for (const QAction* item : entry->menu()->actions()) {
                captions << item->text();
            }
        }
    }
    EXPECT_EQ(captions.join(QStringLiteral(" | ")).toStdString(),
              "Ночь | День | Месяц |  | Спектр | События | Активность");
}

// The night of 3 to 4 January at 37° E: the Quadrantids' peak marked, their radiant's curve,
// the hour under the pointer told.
TEST_F(ActivityTest, ShowsTheNightWithTheQuadrantidsAtTheirPeak) {
    ui::ActivityWindow& window = opened();
    EXPECT_TRUE(window.nightRange->isChecked());
    EXPECT_EQ(window.date->date(), QDate(2027, 1, 4));
    ASSERT_TRUE(window.plot->activity());
    const ui::ActivityData& data = *window.plot->activity();
    EXPECT_EQ(data.span.from, ut(2027, 1, 3, 10));
    ASSERT_EQ(data.showers.size(), 1u) << "the Quadrantids alone stand out in early January";
    EXPECT_EQ(data.showers[0].code, "QUA");
    const std::optional<int> peakHour = data.span.indexOf(quadrantids2027());
    ASSERT_TRUE(peakHour) << "the peak in the night";
    EXPECT_THAT(window.header->text().toStdString(), testing::HasSubstr("потоки: QUA"));
    // At 55° N the Quadrantids' radiant (declination 49°) never sets.
    for (const double elevation : data.showers[0].elevation) {
        EXPECT_GT(elevation, 0);
        EXPECT_LT(elevation, 90);
    }

    ui::ActivityPlot& plot = *window.plot;
    const QRect inner = plot.rect().marginsRemoved({52, 30, 52, 38});
    const int x = inner.left() + (2 * *peakHour + 1) * inner.width() / (2 * data.span.hours);
    const QPoint point(x, inner.center().y());
    EXPECT_EQ(plot.hourAt(point), *peakHour);
    hover(&plot, point);
    const std::string told = window.status->text().toStdString();
    const platform::LocalTime peak = platform::utFields(data.span.hourStart(*peakHour));
    EXPECT_THAT(told, testing::StartsWith(std::to_string(peak.day) + " января, " +
                                          std::to_string(peak.hour) + " ч UT: рука "));
    EXPECT_THAT(told, testing::HasSubstr(", автомат "));
    EXPECT_THAT(told, testing::HasSubstr(", проверено "));
    EXPECT_THAT(told, testing::HasSubstr(", фон "));
    EXPECT_THAT(told, testing::HasSubstr("; QUA "));
    EXPECT_EQ(plot.hourAt({inner.left() - 5, inner.center().y()}), std::nullopt);
    EXPECT_EQ(plot.hourText(-1), "");
    EXPECT_EQ(plot.hourText(data.span.hours), "");
}

// The hours still to come are not observed; another date shows its month, its showers.
TEST_F(ActivityTest, TheRangeAndTheDateChooseTheSpan) {
    ui::ActivityWindow& window = opened();
    window.monthRange->click();
    ASSERT_TRUE(shown(window));
    const ui::ActivityData month = *window.plot->activity();
    EXPECT_EQ(month.span.from, ut(2027, 1, 1));
    EXPECT_EQ(month.span.hours, 744);
    EXPECT_TRUE(month.hand[3 * 24 + 11].has_value()) << "4 January 11 h";
    EXPECT_FALSE(month.hand[3 * 24 + 13].has_value()) << "4 January 13 h is still to come";
    EXPECT_FALSE(month.hand[20 * 24].has_value()) << "21 January";

    window.date->setDate(QDate(2026, 12, 15));
    ASSERT_TRUE(shown(window));
    const ui::ActivityData december = *window.plot->activity();
    EXPECT_EQ(december.span.from, ut(2026, 12, 1));
    EXPECT_THAT(codesOf(december.showers), testing::Contains("GEM"));

    window.weekRange->click();
    ASSERT_TRUE(shown(window));
    EXPECT_FALSE(window.plot->activity()->reviewedRead) << "no day of that week reviewed";
    EXPECT_EQ(window.plot->activity()->span.from, ut(2026, 12, 9));
    EXPECT_EQ(window.plot->activity()->span.hours, 168);
    // A new hour keeps the date the observer chose.
    window.refreshAt(ut(2027, 1, 4, 13));
    ASSERT_TRUE(shown(window));
    EXPECT_EQ(window.date->date(), QDate(2026, 12, 15));
}

// The open window reads its span afresh at the new hour, as the month window does: the hour
// that has begun is counted now (the generated journal runs on to the day's end).
TEST_F(ActivityTest, FollowsTheNewHour) {
    ui::ActivityWindow& window = opened();
    window.weekRange->click();
    ASSERT_TRUE(shown(window));
    const auto thirteen =
        static_cast<std::size_t>(window.plot->activity()->span.indexOf(ut(2027, 1, 4, 13)).value());
    EXPECT_FALSE(window.plot->activity()->hand[thirteen].has_value()) << "13 h is still to come";
    form.hourlySend->rmobTimer->setInterval(0);
    form.hourlySend->setAutoUpload(false);
    form.hourlySend->rmobTimerTimer();
    clock.set(at(2027, 1, 4, 13, 0, 1));
    QSignalSpy spy(&window, &ui::ActivityWindow::shown);
    form.hourlySend->rmobTimerTimer();
    ASSERT_TRUE(spy.wait(10'000));
    EXPECT_TRUE(window.plot->activity()->hand[thirteen].has_value()) << "13 h has begun";
    EXPECT_EQ(window.date->date(), QDate(2027, 1, 4));
}

// The reviewed echoes (nine in ten of the hand's marked «эхо» on 3 and 4 January) in the hours
// of the reviewed days only; the week's other days were not reviewed.
TEST_F(ActivityTest, CountsTheReviewedEchoesOfTheReviewedDays) {
    ui::ActivityWindow& window = opened();
    window.weekRange->click();
    ASSERT_TRUE(shown(window));
    const ui::ActivityData& week = *window.plot->activity();
    ASSERT_TRUE(week.reviewedRead);
    double hand = 0;
    double reviewed = 0;
    for (int i = 0; i < week.span.hours; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const UtInstant start = week.span.hourStart(i);
        if (start < ut(2027, 1, 3)) {
            EXPECT_FALSE(week.reviewed[index].has_value()) << i;
            continue;
        }
        EXPECT_EQ(week.reviewed[index].has_value(), week.hand[index].has_value()) << i;
        if (week.reviewed[index]) {
            EXPECT_LE(*week.reviewed[index], *week.hand[index]) << i;
            hand += *week.hand[index];
            reviewed += *week.reviewed[index];
        }
    }
    ASSERT_GT(hand, 1000);
    EXPECT_NEAR(reviewed / hand, 0.9, 0.03);
    EXPECT_THAT(window.header->text().toStdString(), testing::HasSubstr(", проверено "));
}

// Вид -> Ночь puts the open window in dim red alone, День brings the day's picture back.
TEST_F(ActivityTest, FollowsTheNightView) {
    ui::ActivityWindow& window = opened();
    window.resize(1000, 480);
    const QImage byDay = window.plot->grab().toImage();
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    uitest::expectNightPixels(window.grab().toImage(), "the activity window by night");
    uitest::menuItem(form, "Вид", "День")->trigger();
    EXPECT_EQ(window.plot->grab().toImage(), byDay);
}

// The plot saved as PNG is the plot shown; as SVG it is vector text with the shower's code; a
// file that cannot be written is said with its name.
TEST_F(ActivityTest, SavesThePlotAsPngAndSvg) {
    ui::ActivityWindow& window = opened();
    window.savePicture(QStringLiteral("plot.png"));
    const QImage saved(QStringLiteral("plot.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              window.plot->grab().toImage().convertToFormat(QImage::Format_RGB32));
    window.savePicture(QStringLiteral("plot.svg"));
    const std::string svg = testsupport::readBytes("plot.svg");
    EXPECT_THAT(svg, testing::HasSubstr("<svg"));
    EXPECT_THAT(svg, testing::HasSubstr("QUA"));
    EXPECT_THAT(svg, testing::HasSubstr("<path")) << "lines, not a picture of them";
    for (const char* path : {"нет/plot.png", "нет/plot.svg"}) {
        try {
            window.savePicture(QString::fromUtf8(path));
            ADD_FAILURE() << path << " written";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(
                e.what(),
                testing::StartsWith(std::string("Не удаётся записать рисунок в «") + path + "»: "));
        }
    }
}

// The month window's colorgramme carries the Quadrantids' code under the day of their peak.
TEST_F(ActivityTest, TheMonthWindowMarksThePeakDay) {
    uitest::menuItem(form, "Вид", "Месяц")->trigger();
    ui::MonthWindow& window = *form.monthWindow();
    QSignalSpy spy(&window, &ui::MonthWindow::shown);
    ASSERT_TRUE(spy.wait(10'000));
    const QImage shown = window.picture->grab().toImage();
    const int peakDay = platform::utFields(quadrantids2027()).day;
    const auto inkUnder = [&](int d) {
        int ink = 0;
        const QRect area = report::ColorgrammeLayout::mark(d, 0).adjusted(4, 0, -4, 0);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                ink += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            }
        }
        return ink;
    };
    EXPECT_GT(inkUnder(peakDay), 10) << "QUA under " << peakDay << " January";
    EXPECT_EQ(inkUnder(peakDay + 2), 0);
    EXPECT_EQ(inkUnder(peakDay - 2), 0);
}

} // namespace
