// SPDX-License-Identifier: MIT
#pragma once

#include "ui/combo_box.h"
#include "ui/modal_window.h"
#include "ui/push_button.h"
#include "ui/up_down.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// The observatory dialog: the observer types the observing place's data; "Сохранить", or
// Enter in any one-line field, copies it into the main window's settings fields and header and
// writes it to the settings file; "Нет !" and Esc close it without saving. Created once, hidden
// between openings; each opening fills its fields with the observatory the program holds, so
// that a save keeps what the observer sees.
class TForm2 : public ui::ModalWindow {
    Q_OBJECT
public:
    // Becomes Form2.
    TForm2();
    ~TForm2() override;

    // Controls, in creation order.
    QFrame* Bevel1;
    QLabel* Label1;
    ui::ComboBox* ComboBox1; // latitude
    QLabel* Label2;
    ui::ComboBox* ComboBox2; // longitude
    QLabel* Label3;
    QLineEdit* Edit1; // place name
    QLineEdit* alt;   // altitude
    ui::UpDown* UpDown1;
    QLabel* Label5;
    QLineEdit* observer;
    QLabel* Label4;
    QPlainTextEdit* Memo1; // notes
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;

    // Key down in the five one-line fields: Enter, whatever Shift, Ctrl and Alt, clicks BitBtn1.
    void ComboBox1KeyDown(int key);
    // Fields of Form1, then its header, then the observatory save.
    void BitBtn1Click();
    // The fields and the notes from Form1's observatory values, or, when the settings load
    // stopped before it had them all, from the settings file's texts.
    void showObservatory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showHints();
    void nameMembers();
};

// The observatory dialog, from its creation to its destruction.
extern TForm2* Form2;
