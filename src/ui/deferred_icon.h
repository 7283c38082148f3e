// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

#include <functional>

namespace ui {

// An icon made by `make` when it is first drawn or measured, not when it is given: the style's
// icons of the menu bar's overflow button are files whose reading loads every image-format
// plugin, though the button shows only when the menu does not fit.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace ui
