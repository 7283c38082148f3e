// SPDX-License-Identifier: MIT
#pragma once

#include "core/tally.h"

#include <QFont>
#include <QImage>
#include <QSize>

namespace uitest {

// The chart as drawn step by step in the order of its rules, each step over the ones before:
// field and frame, axes, grid lines each with its value label, the time label and its tick,
// then the bars from left to right. Without texts when font is null.
QImage modelChart(const core::Tally& tally, QSize size, const QFont* font);

} // namespace uitest
