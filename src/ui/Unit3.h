// SPDX-License-Identifier: MIT
#pragma once

#include "ui/combo_box.h"
#include "ui/modal_window.h"
#include "ui/push_button.h"

#include <QLabel>
#include <QLineEdit>

// The device port dialog: the observer chooses the receiver's serial port and its speed;
// "Сохранить" writes both to the settings file, copies them into the main window's comIndex
// and baudRate and closes the dialog. No port is ever opened. Created once, hidden between
// openings; never filled from the settings.
class TForm3 : public ui::ModalWindow {
    Q_OBJECT
public:
    // Becomes Form3.
    TForm3();
    ~TForm3() override;

    // Controls, in creation order.
    QLabel* Label1;
    ui::ComboBox* Com;
    QLabel* Label3;
    QLineEdit* Edit1; // shown, read by nothing
    QLabel* Label2;
    ui::ComboBox* baud;
    ui::PushButton* Button1;

    // The port save, then comIndex and baudRate of Form1, then close.
    void Button1Click();

private:
    void createControls();
    void nameMembers();
};

// The device port dialog, from its creation to its destruction.
extern TForm3* Form3;
