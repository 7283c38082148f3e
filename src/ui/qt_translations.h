// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace ui {

// Installs Qt's own translations ("qtbase") for `locale` on the application, so the standard
// dialogs and buttons (file-open dialog, message boxes) speak the user's language like the rest
// of the program. They stay installed while the returned translator lives. Null when Qt has no
// translation for that language: Qt's texts are English then, which is also its own language.
std::unique_ptr<QTranslator> installQtTranslations(const QLocale& locale);

} // namespace ui
