// SPDX-License-Identifier: MIT
#include "ui/Unit3.h"

#include "core/settings.h"
#include "platform/integer_text.h"
#include "ui/Unit1.h"
#include "ui/handlers.h"

#include <utility>

TForm3* Form3 = nullptr;

namespace {

// The design's outer size is 393 x 117; the client is what the frame of a sizeable window at
// 96 dots per inch leaves of it (4 pixels each side, a 26-pixel caption), as in the main
// window's design.
constexpr int clientWidth = 393 - 2 * 4;
constexpr int clientHeight = 117 - 2 * 4 - 26;

QStringList portNames() {
    QStringList names;
    for (int number = 1; number <= 14; ++number) {
        names << QStringLiteral("COM%1").arg(number);
    }
    return names;
}

const QStringList speeds = {
    QStringLiteral("110"),    QStringLiteral("300"),   QStringLiteral("600"),
    QStringLiteral("1200"),   QStringLiteral("2400"),  QStringLiteral("4800"),
    QStringLiteral("9600"),   QStringLiteral("14400"), QStringLiteral("19200"),
    QStringLiteral("38400"),  QStringLiteral("57600"), QStringLiteral("115200"),
    QStringLiteral("128000"), QStringLiteral("256000")};

} // namespace

TForm3::TForm3()
    : ui::ModalWindow(QStringLiteral("Настройка взаимодействия с устройством"), Qt::Window) {
    Form3 = this;
    createControls();
    tabOrder({Com, baud, Edit1, Button1});
    nameMembers();
    resize(clientWidth, clientHeight);
    move(366, 256);
}

TForm3::~TForm3() {
    if (Form3 == this) {
        Form3 = nullptr;
    }
}

void TForm3::createControls() {
    Label1 = label(24, 8, QStringLiteral("Порт:"));
    Com = new ui::ComboBox(portNames(), QStringLiteral("COM1"), this);
    Com->setGeometry(64, 8, 81, 21);
    Label3 = label(168, 8, QStringLiteral("Регистрировать сигнал:"));
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(296, 8, 81, 21);
    Label2 = label(8, 48, QStringLiteral("Скорость"));
    baud = new ui::ComboBox(speeds, QStringLiteral("9600"), this);
    baud->setGeometry(64, 48, 81, 21);
    Button1 = new ui::PushButton(QStringLiteral("Сохранить"), this);
    ui::connectHandler(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    Button1->setGeometry(168, 48, 75, 25);
}

// Object names as the members are called, for finding them from outside.
void TForm3::nameMembers() {
    const std::pair<QObject*, const char*> members[] = {
        {Label1, "Label1"}, {Com, "Com"},   {Label3, "Label3"},   {Edit1, "Edit1"},
        {Label2, "Label2"}, {baud, "baud"}, {Button1, "Button1"},
    };
    for (const auto& [member, name] : members) {
        member->setObjectName(QLatin1String(name));
    }
}

void TForm3::Button1Click() {
    const std::string speed = baud->currentText().toStdString();
    core::savePort(*Form1, Com->itemIndex(), speed);
    Form1->baudRate = platform::parseInteger(speed);
    Form1->comIndex = Com->itemIndex();
    close();
}
