// SPDX-License-Identifier: MIT
// The log viewer of the main window: File -> "Открыть наблюдение" reads a file into ListBox1
// over the chart, and Esc hides the list again.

#include "ui/Unit1.h"

#include <QFileDialog>

namespace {

constexpr quint16 escapeKey = 27;

} // namespace

void TForm1::N2Click() {
    // Qt's own dialog rather than the desktop's: only it returns a typed name of a file that does
    // not exist, so that the reading tells what is wrong with it.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    if (OpenDialog1->exec() == QDialog::Accepted) {
        openObservation(OpenDialog1->selectedFiles().value(0));
    }
}

void TForm1::ListBox1KeyDown(QObject*, quint16& Key, Qt::KeyboardModifiers) {
    if (Key == escapeKey) {
        ListBox1->hide();
    }
}

void openObservation(const QString& fileName) {
    Form1->ListBox1->appendFile(fileName);
    Form1->ListBox1->show();
}
