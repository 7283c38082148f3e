// SPDX-License-Identifier: MIT
#include "ui/combo_box.h"

#include <QLineEdit>

namespace ui {

ComboBox::ComboBox(const QStringList& entries, const QString& text, QWidget* parent)
    : QComboBox(parent) {
    setEditable(true);
    connect(this, &QComboBox::activated, this, [this](int index) { itemIndex_ = index; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { itemIndex_ = -1; });
    // QComboBox selects the entry that a typed text spells once editing ends; here only a pick
    // from the list selects.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems(entries);
    setCurrentIndex(-1);
    setEditText(text);
}

} // namespace ui
