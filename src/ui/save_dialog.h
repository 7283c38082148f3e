// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ui {

// Qt's own save dialog, in Russian whatever language Qt's texts have, in the current folder with
// the name proposed; asks before an existing file is replaced. The path chosen, or empty when
// the observer gave it up.
std::optional<QString> askSavePath(QWidget* parent, const QString& objectName,
                                   const QString& nameFilter, const QString& proposed);

} // namespace ui
