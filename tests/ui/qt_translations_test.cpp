// SPDX-License-Identifier: MIT
// Qt's own dialogs speak the language of the locale the program starts under.

#include "ui/qt_translations.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Case {
    std::string locale;
    std::string cancel;   // a message box's Cancel button
    std::string open;     // the file-open dialog's accept button
    std::string fileName; // the file-open dialog's file name label
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << '"' << row.locale << '"';
}

class QtTranslationsTest : public testing::TestWithParam<Case> {};

TEST_P(QtTranslationsTest, StandardDialogsSpeakTheLanguageOfTheLocale) {
    const Case& row = GetParam();
    const auto translations =
        ui::installQtTranslations(QLocale(QString::fromStdString(row.locale)));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), row.cancel)
        << "message box button under the locale \"" << row.locale << '"';

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept).toStdString(), row.open)
        << "file-open dialog button under the locale \"" << row.locale << '"';
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName).toStdString(), row.fileName)
        << "file-open dialog label under the locale \"" << row.locale << '"';
}

std::string rowName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.locale.empty() ? "empty" : info.param.locale;
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, QtTranslationsTest,
    testing::Values(Case{"ru_RU.UTF-8", "Отмена", "&Открыть", "&Имя файла:"},
                    Case{"ru_RU", "Отмена", "&Открыть", "&Имя файла:"},
                    Case{"de_DE.UTF-8", "Abbrechen", "&Öffnen", "Datei&name:"},
                    Case{"ja_JP.UTF-8", "キャンセル", "開く(&O)", "ファイル名(&N):"},
                    // Qt's own language, a language Qt has no translation for and names that
                    // are no language at all: Qt's English texts.
                    Case{"en_US.UTF-8", "Cancel", "&Open", "File &name:"},
                    Case{"sw_KE.UTF-8", "Cancel", "&Open", "File &name:"},
                    Case{"C", "Cancel", "&Open", "File &name:"},
                    Case{"", "Cancel", "&Open", "File &name:"},
                    Case{"no such locale", "Cancel", "&Open", "File &name:"}),
    rowName);

} // namespace
