// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "platform/errors.h"
#include "support/special_files.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace {

using uitest::WindowTest;

// Works the open dialog once it shows, as the observer would; a dialog that act leaves open is
// a failure, and is cancelled so that the test goes on.
void whenDialogShows(QFileDialog* dialog, const std::function<void(QFileDialog&)>& act) {
    // A child of the dialog, so a watcher whose dialog never shows is deleted together with it.
    auto* watcher = new QTimer(dialog);
    watcher->setInterval(0);
    // The captures are copies, because this function returns before the dialog opens. Whatever act
    // itself refers to has to live in the test until the dialog has closed.
    QObject::connect(watcher, &QTimer::timeout, [watcher, dialog, act] {
        if (dialog->isVisible()) {
            // act runs event loops of its own, so the watcher is stopped first or it would fire
            // again in the middle of it. The deletion waits until control is back in the outer
            // loop, which keeps this lambda and its captures alive while act runs.
            watcher->deleteLater();
            watcher->stop();
            act(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the open dialog stayed open";
                // The menu's trigger waits for the dialog to end, so one left open would hang the
                // test instead of failing it.
                dialog->reject();
            }
        }
    });
    watcher->start();
}

// Types the name into the dialog's file name box and presses Enter.
void typeName(QFileDialog& dialog, const QString& name) {
    // The object name belongs to the toolkit's own file dialog; a dialog of the desktop would have
    // no such child.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr) << "the dialog has a file name box";
    edit->clear();
    // Typed key by key, so the name box reacts as it does to an observer, proposals included.
    QTest::keyClicks(edit, name);
    if (QCompleter* completer = edit->completer(); completer != nullptr) {
        completer->popup()->hide(); // the proposals would take the Enter
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

void cancel(QFileDialog& dialog) {
    QTest::keyClick(&dialog, Qt::Key_Escape);
}

class ViewerTest : public WindowTest {
protected:
    // Reads the model and not the screen, so it also gives the rows of a hidden list.
    std::vector<QString> rows() const {
        std::vector<QString> out;
        const QAbstractItemModel& model = *form.ListBox1->model();
        for (int i = 0; i < model.rowCount(); ++i) {
            out.push_back(model.data(model.index(i, 0)).toString());
        }
        return out;
    }
    // The message of reading the file, or "read" when it succeeds.
    std::string openMessage(const QString& name) {
        // The reading is called directly, without the dialog and the event loop, so its exception
        // arrives here instead of in the error box. Only InOutError is turned into text; another
        // exception fails the test.
        try {
            openObservation(name);
        } catch (const platform::InOutError& e) {
            return e.what();
        }
        return "read";
    }
    // The test's folder is also the current folder, so a file written here can be opened by its
    // bare name.
    void write(const std::string& name, const std::string& bytes) {
        testsupport::writeBytes(folder / name, bytes);
    }
    // From the menu through the event loop, the name typed into the open dialog and chosen:
    // the boxes shown, the dialog first.
    auto chooseTyped(const QString& name) {
        return uitest::closeDialogs(
            [this] {
                // Queued, so that the handler runs from the event loop and not from this call: a
                // failure in it then goes through the application object to the error box, as in
                // the program.
                QMetaObject::invokeMethod(uitest::menuItem(form, "Файл", "Открыть наблюдение"),
                                          &QAction::trigger, Qt::QueuedConnection);
            },
            [this, name] {
                // The error box that may follow also passes through here. By then the open dialog
                // is hidden, so nothing is typed into the box.
                if (form.OpenDialog1->isVisible()) {
                    typeName(*form.OpenDialog1, name);
                }
            });
    }
};

std::vector<QString> texts(std::initializer_list<const char*> rows) {
    std::vector<QString> out;
    for (const char* row : rows) {
        out.push_back(QString::fromUtf8(row));
    }
    return out;
}

TEST_F(ViewerTest, ATypedNameIsReadAndTheListShownWithoutTakingTheFocus) {
    // The name does not match the dialog's first filter, "*.vx.log", and has to be taken all the
    // same. The rows come out without their line ends, and the rest of a line, here " 3", is kept.
    write("notes", "09:05:07\r\n09:05:08 3\r\n");
    form.delayI->setFocus();
    const QString before = QDir::currentPath();
    // Set up before the trigger, which does not return until the dialog is closed.
    whenDialogShows(form.OpenDialog1, [](QFileDialog& d) { typeName(d, QStringLiteral("notes")); });
    uitest::menuItem(form, "Файл", "Открыть наблюдение")->trigger();
    EXPECT_EQ(rows(), texts({"09:05:07", "09:05:08 3"}));
    EXPECT_TRUE(form.ListBox1->isVisible());
    EXPECT_EQ(form.focusWidget(), form.delayI) << "showing the list leaves the focus where it was";
    EXPECT_EQ(QDir::currentPath(), before);
}

// The proposals under the name box close with the dialog: left on screen, they would take the
// observer's next press on the signal picture.
TEST_F(ViewerTest, TheNameBoxProposalsCloseWithTheDialog) {
    // The name matches the filter that is chosen at first, so the dialog lists the file and can
    // propose it.
    write("notes.vx.log", "09:05:07\r\n");
    QAbstractItemView* proposals = nullptr;
    whenDialogShows(form.OpenDialog1, [&proposals](QFileDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("notes.vx.log"));
        proposals = edit->completer()->popup();
        // The proposals have to be on screen before the dialog is accepted, or the check after it
        // would pass without testing anything.
        EXPECT_TRUE(QTest::qWaitFor([proposals] { return proposals->isVisible(); }))
            << "the dialog proposes the file";
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog&>(d).accept(); // as the dialog's own Open button does
    });
    uitest::menuItem(form, "Файл", "Открыть наблюдение")->trigger();
    EXPECT_EQ(rows(), texts({"09:05:07"}));
    ASSERT_NE(proposals, nullptr);
    EXPECT_FALSE(proposals->isVisible());
}

// Choosing a file in another folder leaves the current folder, where the logs go, as it was.
TEST_F(ViewerTest, TheDialogLeavesTheCurrentFolder) {
    const testsupport::TempDir elsewhere;
    testsupport::writeBytes(elsewhere / "other.log", "x\r\n");
    const QString before = QDir::currentPath();
    whenDialogShows(form.OpenDialog1, [&](QFileDialog& d) {
        // Moves only the dialog to the other folder. The bare name typed next is looked up there,
        // though the file is not in the current folder.
        d.setDirectory(QString::fromStdString(elsewhere.path().string()));
        typeName(d, QStringLiteral("other.log"));
    });
    form.N2Click();
    EXPECT_EQ(rows(), texts({"x"}));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
}

TEST_F(ViewerTest, TheDialogListsTheLogsFirstThenEveryFileAndTakesAnyName) {
    // With AnyFile the dialog also lets a missing name through, so it is the reading that reports
    // it, in the program's own error box.
    EXPECT_EQ(form.OpenDialog1->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(form.OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
    // With a default suffix a name such as "notes" would be read as another file.
    EXPECT_TRUE(form.OpenDialog1->defaultSuffix().isEmpty());
    EXPECT_EQ(form.OpenDialog1->nameFilters(),
              QStringList({QStringLiteral("Журналы (*.vx.log)"), QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(form.OpenDialog1->selectedNameFilter(), QStringLiteral("Журналы (*.vx.log)"))
        << "the logs first";
}

// The state of the list before the action: whether it has rows and whether it is on screen. The
// title becomes the test's name, so it may hold only letters, digits and underscores.
struct Before {
    const char* title;
    bool rowsBefore;
    bool shownBefore;
};

class ViewerStateTest : public ViewerTest, public testing::WithParamInterface<Before> {
protected:
    void SetUp() override {
        if (GetParam().rowsBefore) {
            write("first.log", "first\r\n");
            openObservation(QStringLiteral("first.log"));
        }
        // Comes after the reading, because opening a file shows the list and would undo a hidden
        // start.
        form.ListBox1->setVisible(GetParam().shownBefore);
        rowsBefore = rows();
    }
    // Taken from the list itself after the preparation, so the tests compare with what was really
    // there.
    std::vector<QString> rowsBefore;
};

TEST_P(ViewerStateTest, CancellingTheDialogChangesNothing) {
    whenDialogShows(form.OpenDialog1, cancel);
    uitest::menuItem(form, "Файл", "Открыть наблюдение")->trigger();
    EXPECT_EQ(rows(), rowsBefore) << GetParam().title;
    EXPECT_EQ(form.ListBox1->isVisible(), GetParam().shownBefore) << GetParam().title;
}

TEST_P(ViewerStateTest, AFailedReadingLeavesTheRowsAndTheVisibility) {
    std::filesystem::create_directory(folder / "d");
    // Three ways to fail, each with its own message: no such file, no such folder, and a folder in
    // place of a file. The messages have no full stop here; the error box adds it.
    const std::pair<const char*, std::string> failures[] = {
        {"absent.log", "File not found"},
        {"nowhere/a.log", "Invalid filename"},
        {"d", "Is a directory"},
    };
    for (const auto& [name, message] : failures) {
        EXPECT_EQ(openMessage(QString::fromUtf8(name)), message)
            << GetParam().title << ", " << name;
        // Checked after each failure and not once at the end, so the name that changed the list is
        // the one reported.
        EXPECT_EQ(rows(), rowsBefore) << GetParam().title << ", " << name;
        EXPECT_EQ(form.ListBox1->isVisible(), GetParam().shownBefore)
            << GetParam().title << ", " << name;
    }
}

TEST_P(ViewerStateTest, AnEmptyFileAddsNoRowAndShowsTheList) {
    write("empty.log", "");
    openObservation(QStringLiteral("empty.log"));
    EXPECT_EQ(rows(), rowsBefore) << GetParam().title;
    // An empty file is a successful reading: the list appears even when it has nothing to show.
    EXPECT_TRUE(form.ListBox1->isVisible()) << GetParam().title;
}

INSTANTIATE_TEST_SUITE_P(Viewer, ViewerStateTest,
                         testing::Values(Before{"HiddenAndEmpty", false, false},
                                         Before{"HiddenWithRows", true, false},
                                         Before{"ShownWithRows", true, true}),
                         [](const auto& test) { return std::string(test.param.title); });

// From the menu through the event loop, a missing typed name ends in the error box.
TEST_F(ViewerTest, AMissingTypedNameShowsTheErrorBox) {
    const auto shown = chooseTyped(QStringLiteral("absent.log"));
    // An ASSERT, because the next checks index the second entry.
    ASSERT_EQ(shown.size(), 2u) << "the open dialog, then the error box";
    EXPECT_EQ(shown[1].text, QStringLiteral("File not found."));
    EXPECT_TRUE(shown[1].stopIcon);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(form.ListBox1->isVisible());
}

class ViewerSpecialFileTest : public ViewerTest,
                              public testing::WithParamInterface<testsupport::SpecialFile> {};

// Chosen in the open dialog: the reading once waited for a writer to the pipe, or read the zero
// device until memory ran out, with the window dead meanwhile.
TEST_P(ViewerSpecialFileTest, ChosenInTheDialogShowsTheErrorBoxAndTheWindowGoesOn) {
    testsupport::makeSpecialFile(GetParam(), folder / "chosen.log");
    // As the observer finds it: the dialog opens in the folder it was last in.
    form.OpenDialog1->setDirectory(QString::fromStdString(folder.path().string()));
    const auto shown = chooseTyped(QStringLiteral("chosen.log"));
    ASSERT_EQ(shown.size(), 2u) << "the open dialog, then the error box";
    // Null means that there is no refusal of its own for this kind of file, and the message is
    // then the one for a missing file.
    const char* refusal = testsupport::refusalOf(GetParam());
    EXPECT_EQ(shown[1].text.toStdString(),
              std::string(refusal != nullptr ? refusal : "File not found") + ".");
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(form.ListBox1->isVisible());
    // A tick after the box has closed: the label shows the fake clock's time only if the window is
    // still working.
    tickTimer1();
    EXPECT_EQ(form.TimeLabel->text(), QStringLiteral("Сейчас:12:34:56"));
}

// A folder typed into the dialog is opened there, not chosen.
INSTANTIATE_TEST_SUITE_P(Viewer, ViewerSpecialFileTest,
                         testing::Values(testsupport::SpecialFile::NamedPipe,
                                         testsupport::SpecialFile::LinkToNamedPipe,
                                         testsupport::SpecialFile::LinkToZeroDevice,
                                         testsupport::SpecialFile::Socket,
                                         testsupport::SpecialFile::DanglingLink),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

TEST_F(ViewerTest, FilesWithAnyEndingsGiveTheSameRows) {
    write("lf.log", "a\nb\n");
    write("crlf.log", "a\r\nb\r\n");
    // No line end after the last row, which still has to count as a row.
    write("open.log", "a\r\nb");
    for (const char* name : {"lf.log", "crlf.log", "open.log"}) {
        openObservation(QString::fromUtf8(name));
    }
    // Each reading adds to the rows already there, so three files of two lines give six rows.
    EXPECT_EQ(rows(), texts({"a", "b", "a", "b", "a", "b"}));
}

TEST_F(ViewerTest, TheSameFileReadTwiceShowsItsRowsTwice) {
    write("a.log", "1\r\n2\r\n");
    openObservation(QStringLiteral("a.log"));
    openObservation(QStringLiteral("a.log"));
    EXPECT_EQ(rows(), texts({"1", "2", "1", "2"}));
}

// The file is closed after each reading, so the registrations go on appending to it.
TEST_F(ViewerTest, TodaysLogViewedStillTakesRegistrationsAndShowsThemNextTime) {
    // The button stays down through both ticks, and each tick writes one registration. The log is
    // viewed between them.
    form.nometeorMouseDown();
    tickTimer1();
    openObservation(QString::fromLatin1(registrationLog));
    // One second on, so that the second registration has another time and the two rows can be told
    // apart.
    clock.advance(1000);
    tickTimer1();
    form.nometeorMouseUp();
    EXPECT_EQ(lines(registrationLog), 2) << "the second registration was written";
    openObservation(QString::fromLatin1(registrationLog));
    // One row from the first viewing and two from the second, which reads the file from its
    // beginning again.
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(rows()[0], rows()[1]) << "the first viewing's row, then the file again";
    EXPECT_NE(rows()[2], rows()[1]) << "the new registration's time comes last";
    // The first line of the log is an eight-character time and its two-byte line end, so the
    // second line begins at byte 10.
    EXPECT_EQ(rows()[2].toStdString() + "\r\n",
              testsupport::readBytes(folder / registrationLog).substr(10));
}

TEST_F(ViewerTest, TheListKeepsItsPlaceAndSizeAndIsNotPaintedOver) {
    write("a.log", "1\r\n");
    openObservation(QStringLiteral("a.log"));
    const QRect placed = form.ListBox1->geometry();
    EXPECT_EQ(placed, QRect(form.ScrollBox1->contentsRect().topLeft(), QSize(121, 161)));
    // Larger, smaller, then a middle size: the list neither stretches nor moves with the window.
    for (const QSize size : {QSize(1000, 700), QSize(300, 250), QSize(688, 480)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.ListBox1->geometry(), placed) << size.width() << " x " << size.height();
    }
    // Makes the chart draw itself again, which is when it could paint over the list.
    tickTimer1();
    const QImage area = uitest::shownOnScreen(form.ScrollBox1);
    // Images of different formats do not compare equal, so the list's picture is brought to the
    // format of the other.
    const QImage list = form.ListBox1->grab().toImage().convertToFormat(area.format());
    EXPECT_EQ(area.copy(form.ListBox1->geometry()), list)
        << "the chart's redraw does not cover the list";
    const QPoint beside = form.ListBox1->geometry().topRight() + QPoint(100, 40);
    EXPECT_EQ(area.pixel(beside), qRgb(200, 200, 200)) << "the chart is drawn around it";
}

TEST_F(ViewerTest, EscHidesTheListOnlyWhileItHasTheFocus) {
    write("a.log", "1\r\n2\r\n");
    openObservation(QStringLiteral("a.log"));
    form.delayI->setFocus();
    QTest::keyClick(form.delayI, Qt::Key_Escape);
    EXPECT_TRUE(form.ListBox1->isVisible()) << "Esc elsewhere leaves the list";
    form.ListBox1->setFocus();
    // Shift makes no difference: Esc hides the list with it too.
    QTest::keyClick(form.ListBox1, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(form.ListBox1->isVisible());
    EXPECT_EQ(rows().size(), 2u) << "hiding removes no rows";
    // Opening again shows the hidden list, and the new rows follow the ones it had kept.
    openObservation(QStringLiteral("a.log"));
    EXPECT_TRUE(form.ListBox1->isVisible());
    EXPECT_EQ(rows(), texts({"1", "2", "1", "2"}));
}

TEST_F(ViewerTest, EscIsNotTakenFromTheList) {
    quint16 key = 27;
    form.ListBox1->show();
    // The key is passed by reference, so the handler could change it; 27, which is Esc, has to
    // come back as it was even though the list is hidden.
    form.ListBox1KeyDown(form.ListBox1, key, Qt::NoModifier);
    EXPECT_EQ(key, 27);
    EXPECT_FALSE(form.ListBox1->isVisible());
    form.ListBox1->show();
    // 13 is Enter.
    key = 13;
    form.ListBox1KeyDown(form.ListBox1, key, Qt::NoModifier);
    EXPECT_TRUE(form.ListBox1->isVisible()) << "other keys do nothing here";
}

TEST_F(ViewerTest, TabReachesTheList) {
    form.ListBox1->show();
    form.delayI->setFocus();
    // Tab goes to whichever widget has the focus at that moment. The limit of ten ends the loop
    // when the list is not in the tab order, and the check below then fails.
    for (int i = 0; i < 10 && form.focusWidget() != form.ListBox1; ++i) {
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(form.focusWidget(), form.ListBox1);
}

} // namespace
