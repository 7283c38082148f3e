// SPDX-License-Identifier: MIT
// File -> "Сохранить" and "Сохранить как...": the day summary written while the run goes on.

#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;
using uitest::WindowTest;

const QPoint onPicture(16, 16);

TEST_F(WindowTest, SaveThenExitLeavesOneSummaryAsTheExitAloneWould) {
    writeBytes(folder / daySummary, "9:00:00 4\r\n");
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, onPicture);
    tickTimer1();
    uitest::menuItem(form, "Файл", "Сохранить")->trigger();
    EXPECT_EQ(readBytes(folder / daySummary), "9:00:00 4\r\n12:34:56 1\r\n");
    EXPECT_TRUE(form.isVisible()) << "the run goes on";
    tickTimer1();
    uitest::menuItem(form, "Файл", "Сохранить")->trigger();
    EXPECT_EQ(readBytes(folder / daySummary), "9:00:00 4\r\n12:34:56 2\r\n");
    tickTimer1();
    uitest::menuItem(form, "Файл", "Выход")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(readBytes(folder / daySummary), "9:00:00 4\r\n12:34:56 3\r\n");
}

TEST_F(WindowTest, TheCloseBoxAfterASaveWritesNothingMore) {
    uitest::menuItem(form, "Файл", "Сохранить")->trigger();
    tickTimer1();
    form.close();
    EXPECT_EQ(readBytes(folder / daySummary), "12:34:56 0\r\n");
}

// Runs the action; whenever a window of the given kind is shown meanwhile, runs act on it, which
// must close it.
template <typename Window>
void whenShown(const std::function<void()>& action, const std::function<void(Window&)>& act) {
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&act] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<Window*>(window);
            if (shown != nullptr && shown->isVisible()) {
                act(*shown);
                if (shown->isVisible()) {
                    ADD_FAILURE() << "the window stayed open";
                    shown->close();
                }
            }
        }
    });
    watcher.start();
    action();
}

// The save dialog's Russian texts, the proposed name in the current folder, then the name typed.
void chooseName(QFileDialog& dialog, const QString& name) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SaveDialog1"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сохранить как"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Сохранить"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QStringLiteral("Отмена"));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("Имя файла:"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(std::filesystem::path(dialog.directory().absolutePath().toStdString()),
              std::filesystem::current_path());
    dialog.selectFile(name);
    // As the dialog's own button does.
    QMetaObject::invokeMethod(&dialog, "accept");
}

struct SaveAs {
    const char* name;
    const char* before; // the chosen file's content, or nullptr where there is none
    const char* answer; // the button of the question, where it is asked
    const char* after;  // the chosen file's content afterwards, or nullptr
};

void PrintTo(const SaveAs& s, std::ostream* os) {
    *os << s.name;
}

class SaveAsChosenFile : public WindowTest, public testing::WithParamInterface<SaveAs> {};

TEST_P(SaveAsChosenFile, HoldsTheSummaryOnlyWhenNewOrReplacementConfirmed) {
    const SaveAs& s = GetParam();
    const std::filesystem::path chosen = folder / "ночь.txt";
    if (s.before != nullptr) {
        writeBytes(chosen, s.before);
    }
    QStringList asked;
    whenShown<QDialog>([this] { uitest::menuItem(form, "Файл", "Сохранить как...")->trigger(); },
                       [&](QDialog& shown) {
                           if (auto* dialog = qobject_cast<QFileDialog*>(&shown)) {
                               chooseName(*dialog, QString::fromStdString(chosen.string()));
                               return;
                           }
                           auto* box = qobject_cast<QMessageBox*>(&shown);
                           ASSERT_NE(box, nullptr);
                           asked << box->text();
                           for (QAbstractButton* button : box->buttons()) {
                               if (button->text() == QString::fromUtf8(s.answer)) {
                                   button->click();
                               }
                           }
                       });
    EXPECT_EQ(asked,
              s.before == nullptr
                  ? QStringList()
                  : QStringList(QStringLiteral("Файл «ночь.txt» уже существует.\nЗаменить его?")));
    if (s.after == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(chosen));
    } else {
        EXPECT_EQ(readBytes(chosen), s.after);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / daySummary))
        << "the summary of the date is not saved";
}

INSTANTIATE_TEST_SUITE_P(SaveAs, SaveAsChosenFile,
                         testing::Values(SaveAs{"NewFile", nullptr, "", "12:34:56 0\r\n"},
                                         SaveAs{"Replaced", "old\r\n", "Заменить",
                                                "12:34:56 0\r\n"},
                                         SaveAs{"Kept", "old\r\n", "Отмена", "old\r\n"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowTest, SaveAsCancelledWritesNothing) {
    whenShown<QFileDialog>(
        [this] { uitest::menuItem(form, "Файл", "Сохранить как...")->trigger(); },
        [](QFileDialog& d) { d.reject(); });
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("Journal", 0), 0u)
            << entry.path() << ": nothing but the journal";
    }
}

} // namespace
