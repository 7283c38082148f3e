// SPDX-License-Identifier: MIT
#include "ui/observatory_gaps.h"

#include <QStringList>

namespace ui {

QString observatoryGapsText(const std::vector<report::ObservatoryGap>& gaps) {
    if (gaps.empty()) {
        return {};
    }
    QStringList fields;
    for (const report::ObservatoryGap& gap : gaps) {
        fields << QStringLiteral("«%1»").arg(QString::fromUtf8(gap.field));
    }
    return QStringLiteral("Данные обсерватории ещё не введены: не заполнены %1. Без них файлы "
                          "для сети RMOB не составляются; введите их: «Обсерватория» → «Ввести "
                          "данные».")
        .arg(fields.join(QStringLiteral(", ")));
}

} // namespace ui
