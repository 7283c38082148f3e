// SPDX-License-Identifier: MIT
#pragma once

namespace core {

// Which arrow of the delay control was pressed; None when the press would take the control's
// position past its range.
enum class UpDownDirection { None, Up, Down };

} // namespace core
