// SPDX-License-Identifier: MIT
#pragma once

#include "report/station/observatory.h"

#include <QString>
#include <vector>

namespace ui {

// What the network's monthly file still lacks of the observatory, by the observatory dialog's
// names of its fields, and where to enter it; empty when nothing is missing. Said where the
// month is shown and sent: the month window and «Станция RMOB...».
QString observatoryGapsText(const std::vector<report::ObservatoryGap>& gaps);

} // namespace ui
