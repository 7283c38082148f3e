#include "ui/open_dialog.h"

#include <QFileDialog>

namespace ui {

QFileDialog* OpenDialog::dialog() {
    if (dialog_ == nullptr) {
        dialog_ = new QFileDialog(owner_);
        dialog_->setObjectName(QLatin1String(name_));
    }
    return dialog_;
}

} // namespace ui
