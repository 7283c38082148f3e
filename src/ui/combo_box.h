// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace ui {

// An editable combo box with the position of its selected entry: the entry last picked from
// the list (its drop-down, the arrow keys, the wheel), -1 at creation and again as soon as
// text is typed, even a text that spells an entry. The typed text stays as typed: no
// completion, and Enter adds nothing to the list.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    ComboBox(const QStringList& entries, const QString& text, QWidget* parent);

    int itemIndex() const { return itemIndex_; }

private:
    int itemIndex_ = -1;
};

} // namespace ui
