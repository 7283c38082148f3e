#include "ui/open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace ui {

QFileDialog* OpenDialog::dialog() {
    if (dialog_ == nullptr) {
        dialog_ = new QFileDialog(owner_);
        dialog_->setObjectName(QLatin1String(name_));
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
