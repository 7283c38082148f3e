// SPDX-License-Identifier: MIT
// The main window's openers of the observatory dialog and the device port dialog. Each shows
// its dialog modally and returns once it is closed; the observatory dialog shows the
// observatory the program holds.

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace {

// The header's captions open the dialog where it was last placed, with the focus in their field.
void openObservatoryAt(QWidget* field) {
    TForm2::setActiveControl(field);
    Form2->showObservatory();
    Form2->showModal();
}

} // namespace

// The dialog opens at the main window's left + 140, top + 50, frames included, with the focus
// where it was when it was last closed.
void TForm1::N14Click() {
    Form2->move(x() + 140, y() + 50);
    Form2->showObservatory();
    Form2->showModal();
}

void TForm1::Label2DblClick() {
    openObservatoryAt(Form2->Edit1);
}

void TForm1::Label3DblClick() {
    openObservatoryAt(Form2->ComboBox1);
}

void TForm1::Label4DblClick() {
    openObservatoryAt(Form2->ComboBox2);
}

void TForm1::Label5Click() {
    openObservatoryAt(Form2->alt);
}

void TForm1::Label6Click() {
    openObservatoryAt(Form2->observer);
}

void TForm1::COM1Click() {
    Form3->showModal();
}
