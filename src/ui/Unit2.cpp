// SPDX-License-Identifier: MIT
#include "ui/Unit2.h"

#include "core/settings.h"
#include "platform/decimal_text.h"
#include "platform/integer_text.h"
#include "ui/Unit1.h"
#include "ui/handlers.h"

#include <QKeyEvent>
#include <initializer_list>
#include <utility>

TForm2* Form2 = nullptr;

namespace {

QLineEdit* edit(QWidget* parent, const QRect& geometry, const QString& text) {
    auto* created = new QLineEdit(text, parent);
    created->setGeometry(geometry);
    return created;
}

std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

std::string text(const QComboBox* field) {
    return field->currentText().toStdString();
}

} // namespace

// A tool window: a thin caption bar with only the close box, fixed size.
TForm2::TForm2()
    : ui::ModalWindow(QStringLiteral("Обсерватория"), Qt::Tool | Qt::CustomizeWindowHint |
                                                          Qt::WindowTitleHint |
                                                          Qt::WindowCloseButtonHint) {
    Form2 = this;
    createControls();
    tabOrder({ComboBox1, ComboBox2, Memo1, Edit1, BitBtn1, BitBtn2, alt, UpDown1, observer});
    nameMembers();
    setFixedSize(202, 432);
    move(812, 4);
    setActiveControl(BitBtn1);
}

TForm2::~TForm2() {
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::createControls() {
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 201, 393);
    Label1 = label(8, 8, QStringLiteral("Данные о месте наблюдения"));
    ComboBox1 = new ui::ComboBox({}, QStringLiteral("55"), this);
    ComboBox1->setGeometry(8, 32, 89, 21);
    Label2 = label(104, 32, QStringLiteral("Широта"));
    ComboBox2 = new ui::ComboBox({}, QStringLiteral("55"), this);
    ComboBox2->setGeometry(8, 64, 89, 21);
    Label3 = label(104, 64, QStringLiteral("Долгота"));
    Edit1 = edit(this, {8, 96, 185, 21}, QString::fromUtf8(core::placeNameHint));
    alt = edit(this, {8, 128, 73, 21}, QStringLiteral("0"));
    UpDown1 = new ui::UpDown(0, 100, this);
    // The arrows are bound to alt: each step shows the new position there.
    connect(UpDown1, &ui::UpDown::moved, alt, [this](int position) {
        alt->setText(QString::fromStdString(platform::integerText(position)));
    });
    UpDown1->setGeometry(81, 128, 16, 21);
    Label5 = label(104, 128, QStringLiteral("Высота"));
    observer = edit(this, {8, 160, 185, 21}, QString::fromUtf8(core::observerHint));
    Label4 = label(8, 192, QStringLiteral("Для заметок"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->setGeometry(8, 208, 185, 177);
    BitBtn1 = new ui::PushButton(QStringLiteral("Сохранить"), this);
    ui::connectHandler(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    BitBtn1->setGeometry(8, 400, 75, 25);
    BitBtn2 = new ui::PushButton(QStringLiteral("Нет !"), this);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm2::close);
    BitBtn2->setGeometry(120, 400, 75, 25);
    showHints();
    // Enter in the one-line fields saves (ComboBox1KeyDown).
    for (QWidget* field :
         std::initializer_list<QWidget*>{ComboBox1, ComboBox2, Edit1, alt, observer}) {
        field->installEventFilter(this);
    }
}

// A field left empty says in grey what goes in it, so that a first start, whose place is
// empty, shows what is still to be entered.
void TForm2::showHints() {
    const std::pair<QLineEdit*, QString> hints[] = {
        {ComboBox1->lineEdit(), QStringLiteral("Широта, °")},
        {ComboBox2->lineEdit(), QStringLiteral("Долгота, °")},
        {Edit1, QString::fromUtf8(core::placeNameHint)},
        {alt, QStringLiteral("Высота, м")},
        {observer, QString::fromUtf8(core::observerHint)},
    };
    for (const auto& [field, hint] : hints) {
        field->setPlaceholderText(hint);
    }
}

// Object names as the members are called, for finding them from outside.
void TForm2::nameMembers() {
    const std::pair<QObject*, const char*> members[] = {
        {Bevel1, "Bevel1"},       {Label1, "Label1"},
        {ComboBox1, "ComboBox1"}, {Label2, "Label2"},
        {ComboBox2, "ComboBox2"}, {Label3, "Label3"},
        {Edit1, "Edit1"},         {alt, "alt"},
        {UpDown1, "UpDown1"},     {Label5, "Label5"},
        {observer, "observer"},   {Label4, "Label4"},
        {Memo1, "Memo1"},         {BitBtn1, "BitBtn1"},
        {BitBtn2, "BitBtn2"},
    };
    for (const auto& [member, name] : members) {
        member->setObjectName(QLatin1String(name));
    }
}

// The field's own handling of the key follows, except for the arrow keys in alt, which step
// its up-down arrows instead of moving the cursor.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    ComboBox1KeyDown(key);
    if (watched == alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        UpDown1->step(key == Qt::Key_Up ? core::UpDownDirection::Up : core::UpDownDirection::Down);
        return true;
    }
    return false;
}

void TForm2::ComboBox1KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        BitBtn1->click();
    }
}

void TForm2::BitBtn1Click() {
    Form1->altitude = platform::parseDecimal(text(alt));
    Form1->placeName = text(Edit1);
    Form1->latitude = platform::parseDecimal(text(ComboBox1));
    Form1->longitude = platform::parseDecimal(text(ComboBox2));
    Form1->observerName = text(observer);
    Form1->notes = Memo1->toPlainText().toStdString();
    Form1->observatoryRead = true;
    Form1->LAlt->setText(alt->text());
    Form1->Llocation->setText(Edit1->text());
    Form1->LLat->setText(ComboBox1->currentText());
    Form1->LLong->setText(ComboBox2->currentText());
    Form1->Lobserver->setText(observer->text());
    core::saveObservatory(*Form1, {text(alt), text(ComboBox2), text(ComboBox1), text(Edit1),
                                   text(observer), Memo1->toPlainText().toStdString()});
}

void TForm2::showObservatory() {
    core::ObservatoryTexts shown = core::storedObservatory();
    if (Form1->observatoryRead) {
        shown = {platform::decimalText(Form1->altitude),
                 platform::decimalText(Form1->longitude),
                 platform::decimalText(Form1->latitude),
                 Form1->placeName,
                 Form1->observerName,
                 Form1->notes};
    }
    const auto qt = [](const std::string& text) { return QString::fromStdString(text); };
    ComboBox1->setEditText(qt(shown.latitude));
    ComboBox2->setEditText(qt(shown.longitude));
    Edit1->setText(qt(shown.placeName));
    alt->setText(qt(shown.altitude));
    observer->setText(qt(shown.observerName));
    // A line break of the notes is CR LF, CR or LF in the file; the field knows one kind.
    Memo1->setPlainText(qt(shown.notes)
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            .replace(u'\r', u'\n'));
}
