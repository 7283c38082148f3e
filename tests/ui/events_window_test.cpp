// SPDX-License-Identifier: MIT
// Вид -> "События" over a night of the tests' making: both counts matched in one list, the keys
// that mark and unmark and the review file they write, the filters, the pictures drawn as their
// rows come into view, the kept sound a clip comes from, and the night view.

#include "window_fixture.h"

#include "detect/detections_file.h"
#include "detect/evidence.h"
#include "detect/kept_sound_file.h"
#include "platform/observation_files.h"
#include "support/echo_signal.h"
#include "ui/events_window.h"
#include "ui/view_colours.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

namespace {

using uitest::WindowTest;

// The night of 5 March 2024 (the fixture's clock stands at 12:34 that day): three hand echoes,
// three of the detector's, one of each a fifth of a second apart.
class EventsWindowTest : public WindowTest {
protected:
    EventsWindowTest() {
        testsupport::writeBytes(folder / journal,
                                "utc,local,event,seconds,registrations\r\n"
                                "2024-03-05T20:00:00.000Z,20:00:00,start,,\r\n"
                                "2024-03-05T20:01:00.000Z,20:01:00,echo,0.500,9\r\n"
                                "2024-03-05T20:02:00.000Z,20:02:00,echo,0.250,4\r\n"
                                "2024-03-05T20:03:30.000Z,20:03:30,echo,1.000,18\r\n");
        testsupport::writeBytes(folder / "Detections2024_3_5.csv",
                                "utc,local,seconds,peak_hz,snr_db\r\n"
                                "2024-03-05T20:01:00.200Z,20:01:00,0.420,1010.5,12.3\r\n"
                                "2024-03-05T20:02:40.000Z,20:02:40,0.300,980.0,7.5\r\n"
                                "2024-03-05T20:03:50.000Z,20:03:50,2.500,1200.0,21.0\r\n");
        ui::EventsWindow::installClipReader([this](std::int64_t startMs) {
            clips.push_back(startMs);
            constexpr std::int64_t lengthMs = detect::evidenceBeforeMs + detect::evidenceAfterMs;
            detect::KeptStretch stretch{11025, startMs - detect::evidenceBeforeMs,
                                        std::vector<float>(lengthMs * 11025 / 1000), 0};
            testsupport::EchoSignal signal(11025, 0.01, 3);
            signal.add(testsupport::ToneEcho{1.0, 1000, 20, 0.2});
            signal.render(stretch.samples);
            stretch.keptFrames = static_cast<std::int64_t>(stretch.samples.size());
            return stretch;
        });
    }
    ~EventsWindowTest() override {
        ui::EventsWindow::installClipReader({});
        ui::applyView(false);
    }

    ui::EventsWindow& opened() {
        uitest::menuItem(form, "Вид", "События")->trigger();
        ui::EventsWindow* window = form.eventsWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // The texts of a column, row after row.
    static std::vector<std::string> column(const ui::EventsWindow& window, int which) {
        std::vector<std::string> texts;
        for (int row = 0; row < window.model->rowCount(); ++row) {
            texts.push_back(window.model->index(row, which).data().toString().toStdString());
        }
        return texts;
    }

    std::string reviews() const { return testsupport::readBytes(folder / "Review2024_3_5.csv"); }

    std::vector<std::int64_t> clips; // the starts of the stretches read
};

using Strings = std::vector<std::string>;
using Column = ui::EventsModel::Column;

TEST_F(EventsWindowTest, ListsBothCountsMatchedWithinASecond) {
    ui::EventsWindow& window = opened();
    EXPECT_EQ(window.title->text().toStdString(), "Ночь с 5 на 6 марта 2024");
    EXPECT_EQ(column(window, Column::source),
              (Strings{"оба", "рука", "автомат", "рука", "автомат"}));
    EXPECT_EQ(column(window, Column::time),
              (Strings{"20:01:00", "20:02:00", "20:02:40", "20:03:30", "20:03:50"}));
    // The detector's measures where it has them, the hand's hold where not.
    EXPECT_EQ(column(window, Column::length), (Strings{"0,42", "0,25", "0,30", "1,00", "2,50"}));
    EXPECT_EQ(column(window, Column::tone), (Strings{"1011", "—", "980", "—", "1200"}));
    EXPECT_EQ(column(window, Column::level), (Strings{"12,3", "—", "7,5", "—", "21,0"}));
    EXPECT_EQ(window.list->currentIndex().row(), 0);
    EXPECT_TRUE(window.status->text().contains(
        QStringLiteral("Эхо: 5 (рука 2, автомат 2, оба 1), отмечено: 0")))
        << window.status->text().toStdString();
}

TEST_F(EventsWindowTest, KeysMarkAnEchoAndTakeTheMarkAwayInTheReviewFile) {
    ui::EventsWindow& window = opened();
    QTest::keyClick(window.list, Qt::Key_1);
    EXPECT_EQ(reviews(), "utc,source,verdict\r\n"
                         "2024-03-05T20:01:00.000Z,both,echo\r\n");
    // On to the next, which 2 marks as none.
    EXPECT_EQ(window.list->currentIndex().row(), 1);
    QTest::keyClick(window.list, Qt::Key_2);
    QTest::keyClick(window.list, Qt::Key_1);
    EXPECT_EQ(reviews(), "utc,source,verdict\r\n"
                         "2024-03-05T20:01:00.000Z,both,echo\r\n"
                         "2024-03-05T20:02:00.000Z,hand,not_echo\r\n"
                         "2024-03-05T20:02:40.000Z,machine,echo\r\n");
    EXPECT_EQ(column(window, Column::verdict), (Strings{"эхо", "не эхо", "эхо", "", ""}));
    // Back to the first: a new verdict replaces the old one, 0 takes it away.
    QTest::keyClick(window.list, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window.list, Qt::Key_2);
    QTest::keyClick(window.list, Qt::Key_Up);
    QTest::keyClick(window.list, Qt::Key_0);
    QTest::keyClick(window.list, Qt::Key_Down);
    QTest::keyClick(window.list, Qt::Key_Delete);
    EXPECT_EQ(reviews(), "utc,source,verdict\r\n"
                         "2024-03-05T20:02:40.000Z,machine,echo\r\n");
    EXPECT_EQ(column(window, Column::verdict), (Strings{"", "", "эхо", "", ""}));
    // What the file holds, the window shows when it is opened again.
    window.close();
    ui::EventsWindow& again = opened();
    EXPECT_EQ(column(again, Column::verdict), (Strings{"", "", "эхо", "", ""}));
    // The logs are not touched.
    EXPECT_EQ(testsupport::readBytes(folder / "Detections2024_3_5.csv").find("echo"),
              std::string::npos);
}

struct FilterCase {
    int source;
    int verdict;
    Strings times;
};

TEST_F(EventsWindowTest, FiltersBySourceAndByVerdict) {
    testsupport::writeBytes(folder / "Review2024_3_5.csv",
                            "utc,source,verdict\r\n"
                            "2024-03-05T20:01:00.000Z,both,echo\r\n"
                            "2024-03-05T20:02:40.000Z,machine,not_echo\r\n");
    ui::EventsWindow& window = opened();
    for (const FilterCase& c : {
             FilterCase{0, 0, {"20:01:00", "20:02:00", "20:02:40", "20:03:30", "20:03:50"}},
             FilterCase{1, 0, {"20:02:00", "20:03:30"}},             // рука
             FilterCase{2, 0, {"20:02:40", "20:03:50"}},             // автомат
             FilterCase{3, 0, {"20:01:00"}},                         // оба
             FilterCase{0, 1, {"20:01:00"}},                         // эхо
             FilterCase{0, 2, {"20:02:40"}},                         // не эхо
             FilterCase{0, 3, {"20:02:00", "20:03:30", "20:03:50"}}, // без отметки
             FilterCase{2, 3, {"20:03:50"}},
             FilterCase{1, 1, {}},
         }) {
        window.sourceFilter->setCurrentIndex(c.source);
        window.verdictFilter->setCurrentIndex(c.verdict);
        EXPECT_EQ(column(window, Column::time), c.times)
            << window.sourceFilter->currentText().toStdString() << ", "
            << window.verdictFilter->currentText().toStdString();
    }
    // Marked out of the filter's verdict, an echo leaves the list; the next takes its place.
    window.sourceFilter->setCurrentIndex(0);
    window.verdictFilter->setCurrentIndex(3);
    QTest::keyClick(window.list, Qt::Key_1);
    EXPECT_EQ(column(window, Column::time), (Strings{"20:03:30", "20:03:50"}));
    EXPECT_EQ(window.list->currentIndex().row(), 0);
}

TEST_F(EventsWindowTest, DrawsThePicturesOfTheRowsInViewOnly) {
    // A night of 1000 echoes of the detector's, ten seconds apart.
    std::string rows = "utc,local,seconds,peak_hz,snr_db\r\n";
    const std::int64_t first = platform::utInstant(testsupport::at(2024, 3, 5, 18, 0)) * 1000;
    for (int i = 0; i < 1000; ++i) {
        rows += detect::utcText(first + i * 10'000) + ",00:00:00,0.300,1000.0,10.0\r\n";
    }
    testsupport::writeBytes(folder / "Detections2024_3_5.csv", rows);
    ui::EventsWindow& window = opened();
    // The hand's three fall on three of them.
    ASSERT_EQ(window.model->rowCount(), 1000);
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
    }
    const int visible = window.list->viewport()->height() / window.list->rowHeight(0) + 2;
    EXPECT_GT(clips.size(), 0U);
    EXPECT_LE(clips.size(), static_cast<std::size_t>(visible)) << "only the rows in view";
    EXPECT_EQ(clips.front(), first);
    const QVariant picture = window.model->index(0, Column::picture).data(Qt::DecorationRole);
    ASSERT_EQ(picture.typeId(), QMetaType::QImage);
    EXPECT_EQ(picture.value<QImage>().size(), ui::EventsModel::pictureSize);
    // Scrolled to the end, the last rows are drawn.
    window.list->scrollToBottom();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(clips.back(), first + 999 * 10'000);
    EXPECT_LE(clips.size(), static_cast<std::size_t>(3 * visible));
}

TEST_F(EventsWindowTest, AClipWithoutKeptSoundSaysSo) {
    ui::EventsWindow::installClipReader([](std::int64_t startMs) {
        return detect::KeptStretch{0, startMs, {}, 0};
    });
    ui::EventsWindow& window = opened();
    const std::vector<uitest::ShownDialog> boxes =
        uitest::closeDialogs([&] { QTest::keyClick(window.list, Qt::Key_Return); });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text.toStdString(), "Звук эха 20:01:00 не сохранён: звук ночи сохраняется, "
                                           "пока программа слушает со звуком.");
    // No picture either.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window.model->index(0, Column::picture).data().toString().toStdString(),
              "нет записи");
}

TEST_F(EventsWindowTest, AReviewFileThatIsNoFileIsSaidAndNotRead) {
    std::filesystem::create_directory(folder / "Review2024_3_5.csv");
    const std::vector<uitest::ShownDialog> boxes =
        uitest::closeDialogs([&] { uitest::menuItem(form, "Вид", "События")->trigger(); });
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "не удаётся прочитать «./Review2024_3_5.csv» (системная причина: Is a directory)");
}

// The clip and its picture come from the kept sound beside the logs when no reader is installed.
TEST_F(EventsWindowTest, ReadsTheKeptSoundBesideTheLogs) {
    ui::EventsWindow::installClipReader({});
    const platform::LocalZone zone("");
    const std::int64_t hourMs = platform::utInstant(testsupport::at(2024, 3, 5, 20, 0)) * 1000;
    platform::LocalTime hour = zone.toLocal(hourMs / 1000);
    detect::KeptSoundWriter writer((folder / platform::soundFileName(hour)).string(), 11025,
                                   hourMs);
    std::vector<float> samples(11025 * 240);
    testsupport::EchoSignal signal(11025, 0.01, 3);
    signal.add(testsupport::ToneEcho{60.0, 1000, 20, 0.2});
    signal.render(samples);
    writer.write(samples);
    writer.close();
    ui::EventsWindow& window = opened();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
    }
    const QVariant picture = window.model->index(0, Column::picture).data(Qt::DecorationRole);
    ASSERT_EQ(picture.typeId(), QMetaType::QImage)
        << window.model->index(0, Column::picture).data().toString().toStdString();
    // The echo's tone, a second into the picture, stands out of the noise around it.
    const QImage image = picture.value<QImage>();
    const auto brightness = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        brightest = std::max(brightest, brightness(image.width() / 3 + 2, y));
    }
    EXPECT_GT(brightest, brightness(image.width() - 2, image.height() / 2) + 60);
}

TEST_F(EventsWindowTest, FollowsTheNightView) {
    ui::EventsWindow& window = opened();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
    }
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    EXPECT_TRUE(window.night());
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
    }
    const QImage shown = window.grab().toImage();
    if (const char* keep = std::getenv("RADIOMETEOR_EVENTS_SHOTS")) {
        shown.save(QString::fromUtf8(keep) + QStringLiteral("/events-night-offscreen.png"));
    }
    uitest::expectNightPixels(shown, "the events window by night");
    uitest::menuItem(form, "Вид", "День")->trigger();
    EXPECT_FALSE(window.night());
}

} // namespace
