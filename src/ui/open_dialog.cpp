// SPDX-License-Identifier: MIT
#include "ui/open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace ui {
namespace {

// Wide enough for the name and the size, type and date in Russian beside it, within the
// smallest screen.
constexpr QSize fileDialogSize{760, 460};

} // namespace

QString logFileTypes() {
    return QStringLiteral("Журналы (*.vx.log);;Все файлы (*)");
}

void prepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* columns = list->header();
        columns->setStretchLastSection(false);
        columns->setSectionResizeMode(QHeaderView::ResizeToContents);
        columns->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.resize(dialog.size().expandedTo(fileDialogSize));
}

QFileDialog* OpenDialog::dialog() {
    if (dialog_ == nullptr) {
        dialog_ = new QFileDialog(owner_);
        dialog_->setObjectName(QLatin1String(name_));
        prepareFileDialog(*dialog_);
        dialog_->setNameFilter(logFileTypes());
        // The name box's list of proposals can outlive the dialog on screen, and there, as a
        // popup, it would take the observer's next press on the signal picture.
        QObject::connect(dialog_, &QDialog::finished, dialog_, [dialog = dialog_] {
            for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
                completer->popup()->hide();
            }
        });
    }
    return dialog_;
}

} // namespace ui
