// SPDX-License-Identifier: MIT
// The station on the network in the main program: the station dialog, the month window and the
// hourly send, over a main window on the fake clock with journals in its folder.

#include "core/journal_rows.h"
#include "core/settings.h"
#include "platform/observation_files.h"
#include "platform/profile_file.h"
#include "report/network/colorgramme.h"
#include "support/config_home.h"
#include "support/ftp_server.h"
#include "ui/error_box.h"
#include "ui/hourly_send.h"
#include "ui/month_window.h"
#include "ui/station_dialog.h"
#include "ui/view_colours.h"
#include "window_fixture.h"

#include <QAction>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using report::StationKey;
using testsupport::at;

// The absent keys count as much as the present ones: without a city the dialog falls back to the
// place name, without "tls" it shows TLS if offered, and with no server a test that sends has to
// store one first.
const std::string stored = "[observatory]\n"
                           "alt=150\n"
                           "long=37,6175\n"
                           "lat=55,7558\n"
                           "name=Москва\n"
                           "observer=Кевзор-4\n"
                           "[rmob]\n"
                           "code=RU0042\n"
                           "country=Russia\n"
                           "folder=in\n"
                           "user=obs\n"
                           "auto_upload=1\n";

// The settings and the password file in folders of the test's own, in place before the main
// window reads them; HOME back afterwards.
class StationSettings {
public:
    StationSettings() : config_(configHome_.path()) {
        fs::create_directories(config_.folder());
        testsupport::writeBytes(config_.file(), stored);
        // The login is the stored user "obs" and the machine is the loopback address, so the entry
        // fits a send to a server on this machine. As it holds a password, the mode set next
        // leaves the file to its owner alone.
        testsupport::writeBytes(home_ / ".netrc", "machine 127.0.0.1 login obs password secret\n");
        ::chmod((home_ / ".netrc").c_str(), 0600);
    }
    // A copy would share the temporary folders and the changed HOME, which the members put back
    // once when they are destroyed.
    StationSettings(const StationSettings&) = delete;
    StationSettings& operator=(const StationSettings&) = delete;

    std::string settings() const { return testsupport::readBytes(config_.file()); }
    fs::path configFile() const { return config_.file(); }
    // Reads the file anew at each call, so it sees what the dialog has just saved. The default
    // "<absent>" keeps a missing key apart from one stored empty.
    std::string storedValue(const char* key) const {
        return platform::readProfileString({platform::settingsFolderName, config_.file().string()},
                                           "rmob", key, "<absent>");
    }
    // Replaces the whole file, for tests that need a section gone; store() changes one key of
    // [rmob] and is meant for a file that keeps the rest.
    void storeWhole(const std::string& text) const {
        testsupport::writeBytes(config_.file(), text);
    }
    void store(const char* key, const std::string& value) const {
        platform::writeProfileString({platform::settingsFolderName, config_.file().string()},
                                     "rmob", key, value);
    }

private:
    // Members are built in this order, and config_ is made from the path of configHome_, so
    // configHome_ has to stay first. They are destroyed the other way round, so the folder
    // outlasts what points to it.
    testsupport::TempDir configHome_;
    testsupport::ConfigHome config_;
    testsupport::HomeFolder home_{"HOME"};
};

// A journal of the day: listened from `from` to `to` (UT, whole minutes), with echoes at the
// minutes given.
void writeJournal(int day, int from, int to, const std::vector<int>& echoes) {
    std::string text = std::string(platform::journalHeader) + "\r\n";
    // Adds one row for a minute counted from midnight UT: 21 * 60 + 5 is 1265, which gives hour
    // 1265 / 60 = 21 and minute 1265 % 60 = 5.
    const auto row = [&](int minute, core::JournalEvent event) {
        core::JournalRow r;
        r.utc = at(2024, 3, day, minute / 60, minute % 60);
        // The local time is the same in each row; the hours the tests expect are those of utc.
        r.local = "0:00:00";
        r.event = event;
        if (event == core::JournalEvent::echo) {
            r.holdMilliseconds = 500;
            r.registrations = 5;
        }
        text += core::journalRowText(r) + "\r\n";
    };
    row(from, core::JournalEvent::start);
    // One alive row for each minute strictly between the start and the stop. An echo is written
    // only beside such a row, so a minute in `echoes` equal to `from` or `to`, or outside them, is
    // dropped without a word.
    for (int minute = from + 1; minute < to; ++minute) {
        row(minute, core::JournalEvent::alive);
        if (std::ranges::find(echoes, minute) != echoes.end()) {
            row(minute, core::JournalEvent::echo);
        }
    }
    row(to, core::JournalEvent::stop);
    // The name is relative, so the journal lands in the current folder, which has to be the test's
    // own by then. A second call for the same day writes that day's file again, which is how a
    // test lets a journal grow.
    testsupport::writeBytes("Journal2024_3_" + std::to_string(day) + ".csv", text);
}

// Bases are built from left to right, so StationSettings has to stand before WindowTest: the other
// way round the main window would start without these settings. On the way out the window goes
// first, while its settings folder is still there.
class StationTest : public StationSettings, public uitest::WindowTest {
protected:
    // The night view is set for the program and not for one window, so a test that chose it would
    // hand it on to the next test. The body runs before the bases are destroyed, so the window
    // still exists here.
    ~StationTest() override { ui::applyView(false); }
    StationTest() {
        // 4 March 20:00 to 23:59 with two echoes at 21h; 5 March 8:00 to 12:20 with three
        // echoes at 9h and one at 11h.
        writeJournal(4, 20 * 60, 23 * 60 + 59, {21 * 60 + 5, 21 * 60 + 40});
        writeJournal(5, 8 * 60, 12 * 60 + 20, {9 * 60 + 1, 9 * 60 + 2, 9 * 60 + 30, 11 * 60 + 15});
    }
};

// Runs the action once the dialog the trigger opens is shown, then closes it if need be.
void whileStationOpen(TForm1& form, const std::function<void(TStationForm&)>& action) {
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag is what tells the
    // function itself that the action was reached.
    bool seen = false;
    // trigger() does not return while the modal dialog is open, so the action is queued beforehand
    // and runs from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TStationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the station dialog is not open";
        seen = true;
        action(*dialog);
        // Without this the trigger below would go on waiting when the action leaves the dialog
        // open. After an action that has closed it, the call changes nothing.
        dialog->close();
    });
    uitest::menuItem(form, "Обсерватория", "Станция RMOB...")->trigger();
    EXPECT_TRUE(seen);
}

// Goes both ways between file and dialog: the stored values have to appear in the fields, and the
// typed ones are then read back from the file and not from the dialog.
TEST_F(StationTest, TheDialogShowsTheStoredStationAndSavesWhatIsTyped) {
    whileStationOpen(form, [](TStationForm& dialog) {
        EXPECT_EQ(dialog.fields.at(StationKey::code)->text(), "RU0042");
        EXPECT_EQ(dialog.fields.at(StationKey::country)->text(), "Russia");
        EXPECT_EQ(dialog.fields.at(StationKey::city)->text(), "");
        EXPECT_EQ(dialog.fields.at(StationKey::city)->placeholderText(), "Москва")
            << "the place name stands for an empty city";
        EXPECT_EQ(dialog.fields.at(StationKey::observingMethod)->placeholderText(), "Hand count")
            << "the method the monthly file then names";
        EXPECT_TRUE(dialog.AutoUpload->isChecked());
        dialog.fields.at(StationKey::receiver)->setText("R-399");
        dialog.fields.at(StationKey::server)->setText("127.0.0.1:2121");
        dialog.AutoUpload->setChecked(false);
        // Return pressed in a field has to save just as the button does; no button is clicked in
        // this test.
        QTest::keyClick(dialog.fields.at(StationKey::receiver), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open after a save";
    });
    EXPECT_EQ(storedValue("receiver"), "R-399");
    EXPECT_EQ(storedValue("server"), "127.0.0.1:2121");
    // A field that nobody touched keeps its stored value through the save.
    EXPECT_EQ(storedValue("country"), "Russia");
    EXPECT_EQ(storedValue("auto_upload"), "0");
    EXPECT_FALSE(form.hourlySend->autoUpload()) << "the hourly send follows the dialog";
}

// The station stored before "tls" existed shows what it sends with, TLS if offered; a choice
// is saved by its name.
TEST_F(StationTest, TheDialogShowsAndSavesTheUseOfTls) {
    whileStationOpen(form, [](TStationForm& dialog) {
        EXPECT_EQ(dialog.Tls->currentText(), "если сервер предлагает");
        // The automatic send needs a server as well as a user, and no server is stored here, so it
        // is switched off to let the save through.
        dialog.AutoUpload->setChecked(false);
        dialog.Tls->setCurrentIndex(dialog.Tls->findText("никогда"));
        const auto shown = uitest::closeDialogs([&] { dialog.SaveButton->click(); });
        // The streamed text is evaluated only when the check fails, so shown[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
    });
    EXPECT_EQ(storedValue("tls"), "never");
    // The second opening reads "never" back from the file and has to turn it into the same choice.
    // The automatic send needs no unticking now, since the first save stored it as off.
    whileStationOpen(form, [](TStationForm& dialog) {
        EXPECT_EQ(dialog.Tls->currentText(), "никогда");
        dialog.Tls->setCurrentIndex(dialog.Tls->findText("обязательно (без TLS не отправлять)"));
        EXPECT_TRUE(uitest::closeDialogs([&] { dialog.SaveButton->click(); }).empty());
    });
    EXPECT_EQ(storedValue("tls"), "required");
}

TEST_F(StationTest, ANewStationRequiresTls) {
    // Keeps the text before "[rmob]", that is, the [observatory] section alone. A station with the
    // section but no "tls" key shows TLS if offered; one with no section at all has to start with
    // TLS required.
    storeWhole(stored.substr(0, stored.find("[rmob]")));
    TStationForm dialog;
    dialog.fill("", "");
    EXPECT_EQ(dialog.Tls->currentText(), "обязательно (без TLS не отправлять)");
    EXPECT_EQ(dialog.Tls->count(), 3);
}

TEST_F(StationTest, NoAndEscCloseWithoutSaving) {
    // The whole file is compared byte for byte, so even writing the same values back in another
    // form would fail the test.
    const std::string before = settings();
    whileStationOpen(form, [](TStationForm& dialog) {
        dialog.fields.at(StationKey::country)->setText("Latvia");
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    // The first visit left "Latvia" in the field, so finding "Russia" here shows that the dialog
    // fills its fields again at each opening.
    whileStationOpen(form, [](TStationForm& dialog) {
        EXPECT_EQ(dialog.fields.at(StationKey::country)->text(), "Russia")
            << "each opening shows what is stored";
        dialog.fields.at(StationKey::country)->setText("Latvia");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(settings(), before);
}

// One refusal: the field, the text put in it, and the full message expected in the box.
struct Refused {
    StationKey key;
    const char* text;
    const char* message;
};

class StationRefusals : public StationTest, public testing::WithParamInterface<Refused> {};

TEST_P(StationRefusals, NameTheFieldAndWriteNothing) {
    const Refused& r = GetParam();
    const std::string before = settings();
    TStationForm dialog;
    dialog.fill("", "");
    // The other fields keep the stored values, so one box is expected and it speaks of this field.
    // The automatic send stays ticked from auto_upload=1, and the row with the empty user depends
    // on that: it is refused only because a send would need one.
    dialog.fields.at(r.key)->setText(QString::fromUtf8(r.text));
    const auto shown = uitest::closeDialogs([&] { dialog.SaveButton->click(); });
    // An ASSERT, because the next checks index the first box.
    ASSERT_EQ(shown.size(), 1u) << r.text;
    EXPECT_EQ(shown[0].text, QString::fromUtf8(r.message));
    EXPECT_TRUE(shown[0].stopIcon);
    EXPECT_EQ(settings(), before) << r.text;
}

// The code is tried once with a space and once with Cyrillic letters, as both fall outside the
// allowed set. No name generator is given, so the tests are numbered in this order and a row put
// in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(
    Fields, StationRefusals,
    testing::Values(
        Refused{StationKey::code, "RU 42",
                "«Код станции»: допустимы только латинские буквы, цифры, «-», «_» и «.»."},
        Refused{StationKey::code, "Кевзор",
                "«Код станции»: допустимы только латинские буквы, цифры, «-», «_» и «.»."},
        Refused{StationKey::country, "Rus\tsia",
                "«Страна»: управляющие символы (табуляция и другие) не допускаются."},
        Refused{StationKey::city, "Мос\nква", "«Город»: перевод строки не допускается."},
        Refused{StationKey::server, "ftp://example.org",
                "«FTP-сервер»: нужно имя или адрес сервера, при необходимости с «:порт»."},
        Refused{StationKey::folder, "in/..",
                "«Папка на сервере»: части пути «.» и «..» не "
                "допускаются."},
        Refused{StationKey::user, "obs@example.org", "«Пользователь»: «:» и «@» не допускаются."},
        Refused{StationKey::user, "",
                "Для автоматической отправки укажите FTP-сервер и пользователя."}));

// Waits up to ten seconds for the window's month.
bool monthShown(ui::MonthWindow& window) {
    // The spy sees only signals emitted after it is made. Call this straight after the action that
    // changes the month, before the event loop runs again; if the month has already been shown,
    // the wait runs out and the result is false.
    QSignalSpy shown(&window, &ui::MonthWindow::shown);
    return shown.wait(10'000);
}

QColor pixelOf(ui::MonthWindow& window, const QPoint& point) {
    // Grabs the picture and not the window, so the point is in the picture's own coordinates, the
    // ones in which the layout gives its cells.
    return window.picture->grab().toImage().pixelColor(point);
}

TEST_F(StationTest, TheMonthWindowShowsTheMonthAndTodayAsTheReportCountsThem) {
    uitest::menuItem(form, "Вид", "Месяц")->trigger();
    ui::MonthWindow& window = *form.monthWindow();
    ASSERT_TRUE(monthShown(window));
    EXPECT_TRUE(window.isVisible());
    // 4 March 20h to 23h and 5 March 8h to 11h: 12:00 to 12:20 is less than half an hour.
    EXPECT_EQ(window.header->text(), "Март 2024 (UT): 6 эхо, наблюдалось часов: 8");
    using Layout = report::ColorgrammeLayout;
    // The second number is the highest hourly count of the month, here the 3 echoes of 5 March 9h,
    // and the colours are scaled to it. So the 2 echoes of 4 March 21h are coloured as 2 of 3, and
    // the single echo of 11h as 1 of 3.
    EXPECT_EQ(pixelOf(window, Layout::cell(5, 9).center()), report::countColour(3, 3));
    EXPECT_EQ(pixelOf(window, Layout::cell(5, 11).center()), report::countColour(1, 3));
    EXPECT_EQ(pixelOf(window, Layout::cell(4, 21).center()), report::countColour(2, 3));
    EXPECT_EQ(pixelOf(window, Layout::cell(5, 12).center()), QColor(0, 0, 0)) << "not observed";
    // Today's hours are drawn a second time in cells of their own; the same hour has to have the
    // same colour in both places.
    EXPECT_EQ(pixelOf(window, window.picture->todayCell(9).topLeft() + QPoint(2, 2)),
              report::countColour(3, 3))
        << "today's 9h";

    const QPoint nine = Layout::cell(5, 9).center();
    // The offscreen platform moves no pointer: the move comes as the toolkit would send it.
    QMouseEvent move(QEvent::MouseMove, nine, window.picture->mapToGlobal(nine), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.picture, &move);
    EXPECT_EQ(window.status->text(), "5 марта, 9 ч UT: 3 эхо");
    // A cell of today's strip names its date in full, so the same hour reads alike in the strip
    // and in the month.
    EXPECT_EQ(window.picture->hourText(window.picture->todayCell(9).center()),
              "5 марта, 9 ч UT: 3 эхо");
    // 14h lies after the journal's end at 12:20, and 31 March has no journal at all: both read as
    // not observed and not as zero echoes.
    EXPECT_EQ(window.picture->hourText(Layout::cell(5, 14).center()),
              "5 марта, 14 ч UT: не наблюдалось");
    EXPECT_EQ(window.picture->hourText(Layout::cell(31, 0).center()),
              "31 марта, 0 ч UT: не наблюдалось");
    // A point outside the cells gives an empty text and not the nearest hour.
    EXPECT_EQ(window.picture->hourText({1, 1}), "");
}

// A station not yet entered: the month window and the station dialog say which of the
// observatory dialog's fields are empty and where to fill them; a real station, nothing.
TEST_F(StationTest, AStationNotYetEnteredIsNamedWhereTheMonthIsShownAndSent) {
    const std::string expected =
        "Данные обсерватории ещё не введены: не заполнены «Наблюдатель», «Название места». Без "
        "них файлы для сети RMOB не составляются; введите их: «Обсерватория» → «Ввести данные».";
    uitest::menuItem(form, "Вид", "Месяц")->trigger();
    ui::MonthWindow& window = *form.monthWindow();
    ASSERT_TRUE(monthShown(window));
    // isHidden() tells whether the note itself was hidden, whatever the state of the window around
    // it.
    EXPECT_TRUE(window.gaps->isHidden()) << window.gaps->text().toStdString();
    whileStationOpen(form,
                     [](TStationForm& dialog) { EXPECT_TRUE(dialog.ObservatoryGaps->isHidden()); });

    // The name is empty and the observer is the very word that labels the field; both count as not
    // entered. The coordinates are given, so the message names two fields only.
    testsupport::writeBytes(configFile(), "[observatory]\nlong=37\nlat=55\nname=\n"
                                          "observer=Наблюдатель\n");
    // The file was changed without the window knowing, so it has to be asked to read again. The
    // dialog needs no such call, as it reads the settings when it opens.
    window.refresh();
    ASSERT_TRUE(monthShown(window));
    EXPECT_FALSE(window.gaps->isHidden());
    EXPECT_EQ(window.gaps->text().toStdString(), expected);
    whileStationOpen(form, [&](TStationForm& dialog) {
        EXPECT_FALSE(dialog.ObservatoryGaps->isHidden());
        EXPECT_EQ(dialog.ObservatoryGaps->text().toStdString(), expected);
        // The note takes up room only when it is shown, so the buttons have to move down below it
        // and the dialog has to be tall enough to hold them still.
        EXPECT_GT(dialog.SaveButton->y(), dialog.ObservatoryGaps->geometry().bottom())
            << "the buttons stand below the note";
        EXPECT_LE(dialog.SaveButton->geometry().bottom(), dialog.height());
    });
}

TEST_F(StationTest, TheMonthWindowFollowsTheNewHour) {
    uitest::menuItem(form, "Вид", "Месяц")->trigger();
    ui::MonthWindow& window = *form.monthWindow();
    ASSERT_TRUE(monthShown(window));
    // Echoes of 12h, heard after the window opened; the hour is listened to by 13:00.
    writeJournal(5, 8 * 60, 13 * 60,
                 {9 * 60 + 1, 9 * 60 + 2, 9 * 60 + 30, 11 * 60 + 15, 12 * 60 + 10, 12 * 60 + 11,
                  12 * 60 + 12, 12 * 60 + 13});
    form.hourlySend->rmobTimer->setInterval(0);
    // With the automatic send off, the month has to follow the hour by itself and not as a
    // by-product of a send.
    form.hourlySend->setAutoUpload(false);
    // This first look only notes that it is 12h. The second, at 13:00:01, finds a new hour, and
    // that makes the open window read the journals again.
    form.hourlySend->rmobTimerTimer();
    clock.set(at(2024, 3, 5, 13, 0, 1));
    form.hourlySend->rmobTimerTimer();
    ASSERT_TRUE(monthShown(window));
    EXPECT_EQ(window.picture->hourText(report::ColorgrammeLayout::cell(5, 12).center()),
              "5 марта, 12 ч UT: 4 эхо");

    // The 4 echoes of 12h are now the month's highest count, so the scale's top has moved from 3
    // to 4.
    EXPECT_EQ(pixelOf(window, report::ColorgrammeLayout::cell(5, 12).center()),
              report::countColour(4, 4));
}

// Вид -> Ночь puts the open month window in the night's colours, and День brings the day's back.
TEST_F(StationTest, TheMonthWindowFollowsTheNightView) {
    uitest::menuItem(form, "Вид", "Месяц")->trigger();
    ui::MonthWindow& window = *form.monthWindow();
    ASSERT_TRUE(monthShown(window));
    // Kept to be compared whole at the end, so that a single pixel left in the night's colours
    // would show.
    const QImage day = window.grab().toImage();
    const QPoint nine = report::ColorgrammeLayout::cell(5, 9).center();

    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    EXPECT_EQ(pixelOf(window, nine), report::countColour(3, 3, report::ColorgrammeColours::night));
    EXPECT_EQ(pixelOf(window, {2, 2}), QColor(0, 0, 0)) << "the night's background";
    uitest::expectNightPixels(window.grab().toImage(), "the month window by night");

    uitest::menuItem(form, "Вид", "День")->trigger();
    EXPECT_EQ(window.grab().toImage(), day);
}

TEST_F(StationTest, TheMonthWindowOpenedByNightIsNightFromItsStart) {
    // Here the night is chosen before the month window exists, so the window has to take the view
    // up when it is made and not only when the view changes.
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    uitest::menuItem(form, "Вид", "Месяц")->trigger();
    ASSERT_TRUE(monthShown(*form.monthWindow()));
    uitest::expectNightPixels(form.monthWindow()->grab().toImage(), "the month window");
}

TEST_F(StationTest, TheStationDialogByNightIsDimRed) {
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    // The picture is taken while the dialog is open and examined after it has closed.
    QImage shown;
    whileStationOpen(form, [&shown](TStationForm& dialog) { shown = dialog.grab().toImage(); });
    // The style's faint line inside the frame of a field or a button too.
    uitest::expectNightPixels(shown, "the station dialog by night");
}

// The hourly send over the fake clock: the first look at the clock sets the hour, the next
// one past a full hour starts the send.
class HourlySendTest : public StationTest {
protected:
    HourlySendTest() {
        form.hourlySend->rmobTimer->setInterval(0); // the test looks at the clock itself
        // One second before the full hour: this look sets the hour to 12, the value hour_ starts
        // from, so the first nextHour() goes to 13:00:01 and starts a send.
        clock.set(at(2024, 3, 5, 12, 59, 59));
        form.hourlySend->rmobTimerTimer();
    }
    // Moves the clock into the next hour and looks at it.
    void nextHour() {
        // The day is fixed, so a test can call this eleven times, up to 23h, before the hour runs
        // past the end of 5 March.
        hour_ += 1;
        clock.set(at(2024, 3, 5, hour_, 0, 1));
        form.hourlySend->rmobTimerTimer();
    }
    // Lets the send end, ticking Timer1 meanwhile; the longest tick's time.
    std::chrono::steady_clock::duration tickThroughTheSend(int* delivered = nullptr) {
        std::chrono::steady_clock::duration longest{};
        // Real time, since the fake clock stands still between calls; a send that hangs gives up
        // after thirty seconds instead of holding the whole run.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (form.hourlySend->sending() && std::chrono::steady_clock::now() < giveUp) {
            const auto start = std::chrono::steady_clock::now();
            tickTimer1();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            if (delivered != nullptr) {
                ++*delivered;
            }
            // Runs the event loop, without which the end of the send could not reach the window
            // and sending() would stay true.
            QTest::qWait(20);
        }
        // An EXPECT and not an ASSERT, because the function returns a value.
        EXPECT_FALSE(form.hourlySend->sending()) << "the send did not end";
        return longest;
    }
    // Writes to the file while the window is running; the hourly send has to take up the new
    // address at its next hour without being told.
    void sendTo(const std::string& address) const { store("server", address); }

    testsupport::TempDir root;

private:
    int hour_ = 12;
};

TEST_F(HourlySendTest, SendsTheHoursPairInTheBackgroundWhileTheTicksGoOn) {
    // The stored folder is "in", and it has to be there on the server's side before the send.
    fs::create_directories(root / "in");
    const testsupport::FtpServer server(root.path(), "slow");
    sendTo(server.address());
    QSignalSpy sent(form.hourlySend, &ui::HourlySend::sent);
    // The count runs on through the whole program, so the tests compare differences and not the
    // number itself.
    const std::uint64_t failuresBefore = ui::failuresReported();
    const auto started = std::chrono::steady_clock::now();
    nextHour();
    // The handler has already returned and the send is still going, which is what makes it a
    // background send.
    ASSERT_TRUE(form.hourlySend->sending());
    int timer1Ticks = 0;
    const auto longest = tickThroughTheSend(&timer1Ticks);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(sent.count(), 1);
    // The slow server answers each of the send's dozen commands a quarter of a second late.
    EXPECT_GT(took, std::chrono::seconds(1));
    EXPECT_GT(timer1Ticks, 20);
    // A quarter of a second is one late answer of the server, so a tick that had waited for even
    // one answer would go over this limit.
    EXPECT_LT(longest, std::chrono::milliseconds(250))
        << "the longest tick took "
        << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    for (const char* name : {"RU0042_032024rmob.TXT", "RU0042_032024.jpg"}) {
        EXPECT_EQ(testsupport::readBytes(root / "in" / name), testsupport::readBytes(name))
            << name << ": the pair written beside the logs is the one sent";
    }
    const std::string text = testsupport::readBytes(root / "in/RU0042_032024rmob.TXT");
    EXPECT_NE(text.find("\n 05| ???| ???| ???| ???| ???| ???| ???| ???|   0|   3|   0|   1| ???|"),
              std::string::npos)
        << text;
    EXPECT_EQ(ui::failuresReported(), failuresBefore);
}

TEST_F(HourlySendTest, AFailureShowsOneBoxUntilASendGoesThroughAndIsTriedEachHour) {
    fs::create_directories(root / "in");
    const testsupport::ClosedPort closed;
    const std::string nowhere = closed.address();
    sendTo(nowhere);
    const std::uint64_t before = ui::failuresReported();
    // The boxes that the hour's send opened.
    const auto failedHour = [this] {
        // The hour is sent inside closeDialogs, so a box that opens while the event loop runs is
        // closed and returned instead of stopping the test.
        return uitest::closeDialogs([this] {
            nextHour();
            tickThroughTheSend();
        });
    };
    const auto first = failedHour();
    ASSERT_EQ(first.size(), 1u);
    // Only the beginning is compared, as the system's own reason at the end differs between
    // machines. The pair has two files, yet one box names the first of them.
    EXPECT_TRUE(first[0].text.startsWith(
        QString::fromStdString("не удалось отправить RU0042_032024rmob.TXT на ftp://" + nowhere +
                               "/in/: там не отвечает ни один сервер (системная причина: ")))
        << first[0].text.toStdString();
    // The rmob timer's own ticks in between complete: they do not make the failure new.
    emit form.hourlySend->rmobTimer->timeout();
    const auto second = failedHour();
    EXPECT_TRUE(second.empty()) << "the same failure an hour later opens no box: "
                                << second.front().text.toStdString();
    // Two failed hours, 13h and 14h, add two to the count although only the first opened a box.
    EXPECT_EQ(ui::failuresReported(), before + 2) << "but it was tried again";

    const testsupport::FtpServer server(root.path(), "good");
    sendTo(server.address());
    EXPECT_TRUE(failedHour().empty()) << "this hour's send goes through";
    EXPECT_TRUE(fs::exists(root / "in/RU0042_032024.jpg"));

    // The same address as in the first two hours: it is the success in between, not a new address,
    // that makes the failure show again.
    sendTo(nowhere);
    EXPECT_EQ(failedHour().size(), 1u) << "after a send went through, a failure shows again";
}

TEST_F(HourlySendTest, NothingIsSentWhileTheAutomaticSendIsOff) {
    form.hourlySend->setAutoUpload(false);
    nextHour();
    EXPECT_FALSE(form.hourlySend->sending());
    // With the send off the pair is not even written beside the logs.
    EXPECT_FALSE(fs::exists("RU0042_032024rmob.TXT"));
}

} // namespace
