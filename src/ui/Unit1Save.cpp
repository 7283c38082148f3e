// SPDX-License-Identifier: MIT
// The main window's saves of the day summary while the run goes on: File -> "Сохранить" into the
// summary of the date, File -> "Сохранить как..." into a file the observer chooses.

#include "ui/Unit1.h"

#include "platform/clock.h"
#include "platform/observation_files.h"
#include "ui/application.h"
#include "ui/open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Asks before an existing file is replaced; true for «Заменить».
bool replaceConfirmed(QWidget* parent, const QString& path) {
    QMessageBox box(
        QMessageBox::Question, ui::Application::title(),
        QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(QFileInfo(path).fileName()),
        QMessageBox::NoButton, parent);
    QPushButton* const replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace

void TForm1::N3Click() {
    savedSummary_.save(tally());
}

// Qt's own dialog, in Russian whatever language Qt's texts have; it proposes the summary's name
// in the current folder, where the logs go.
void TForm1::N4Click() {
    QFileDialog dialog(this, QStringLiteral("Сохранить как"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    ui::prepareFileDialog(dialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файла:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Сохранить"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    dialog.setNameFilter(ui::logFileTypes());
    dialog.selectFile(QString::fromStdString(platform::daySummaryName(platform::clock().now())));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(path) && !replaceConfirmed(this, path)) {
        return;
    }
    core::writeDaySummaryTo(tally(), path.toStdString());
}
