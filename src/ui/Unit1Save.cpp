// SPDX-License-Identifier: MIT
// The main window's saves of the day summary while the run goes on: File -> "Сохранить" into the
// summary of the date, File -> "Сохранить как..." into a file the observer chooses.

#include "ui/Unit1.h"

#include "platform/clock.h"
#include "platform/observation_files.h"
#include "ui/open_dialog.h"
#include "ui/save_dialog.h"


void TForm1::N3Click() {
    savedSummary_.save(tally());
}

// Qt's own dialog, in Russian whatever language Qt's texts have; it proposes the summary's name
// in the current folder, where the logs go.
void TForm1::N4Click() {
    const std::optional<QString> path = ui::askSavePath(
        this, QStringLiteral("SaveDialog1"), ui::logFileTypes(),
        QString::fromStdString(platform::daySummaryName(platform::clock().now())));
    if (!path) {
        return;
    }
    core::writeDaySummaryTo(tally(), path->toStdString());
}
