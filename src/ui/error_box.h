#pragma once

#include <QString>

namespace ui {

// The text of the error box: the message, and a period after it when its last character comes
// after "." in code order.
QString errorBoxText(const QString& message);

// Shows the modal error box: stop icon, one "OK" button, the application title as caption.
void showErrorBox(const QString& message);

} // namespace ui
