// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace ui {

// The text as the simple message shows it: CR, LF and CR LF each start a new line.
QString simpleMessageText(const QString& text);

// The about box: modal, captioned with the application title, no icon, the text word-wrapped
// at most half the screen wide, one "OK" button that is the default and also answers Esc,
// centred on the screen; wide enough for a window manager to show the whole caption.
void showSimpleMessage(const QString& text);

} // namespace ui
