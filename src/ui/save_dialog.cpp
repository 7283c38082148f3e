// SPDX-License-Identifier: MIT
#include "ui/save_dialog.h"

#include "ui/application.h"
#include "ui/open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

// Asks before an existing file is replaced; true for «Заменить».
bool replaceConfirmed(QWidget* parent, const QString& path) {
    QMessageBox box(
        QMessageBox::Question, Application::title(),
        QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(QFileInfo(path).fileName()),
        QMessageBox::NoButton, parent);
    QPushButton* const replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace

std::optional<QString> askSavePath(QWidget* parent, const QString& objectName,
                                   const QString& nameFilter, const QString& proposed) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить как"), QDir::currentPath());
    dialog.setObjectName(objectName);
    prepareFileDialog(dialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файла:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Сохранить"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    dialog.setNameFilter(nameFilter);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(path) && !replaceConfirmed(parent, path)) {
        return std::nullopt;
    }
    return path;
}

} // namespace ui
