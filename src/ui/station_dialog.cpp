#include "ui/station_dialog.h"

#include "core/settings.h"
#include "ui/handlers.h"

#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <stdexcept>

namespace {

using report::StationFault;
using report::StationKey;

constexpr int labelLeft = 8;
constexpr int fieldLeft = 168;
constexpr int fieldWidth = 220;
constexpr int rowHeight = 26;

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString stationFieldName(StationKey key) {
    switch (key) {
    case StationKey::code:
        return QStringLiteral("Код станции");
    case StationKey::country:
        return QStringLiteral("Страна");
    case StationKey::city:
        return QStringLiteral("Город");
    case StationKey::frequencies:
        return QStringLiteral("Частоты");
    case StationKey::antenna:
        return QStringLiteral("Антенна");
    case StationKey::antennaAzimuth:
        return QStringLiteral("Азимут антенны");
    case StationKey::antennaElevation:
        return QStringLiteral("Угол места антенны");
    case StationKey::preAmplifier:
        return QStringLiteral("Предусилитель");
    case StationKey::receiver:
        return QStringLiteral("Приёмник");
    case StationKey::observingMethod:
        return QStringLiteral("Метод наблюдения");
    case StationKey::remarks:
        return QStringLiteral("Примечания");
    case StationKey::email:
        return QStringLiteral("E-mail");
    case StationKey::server:
        return QStringLiteral("FTP-сервер");
    case StationKey::folder:
        return QStringLiteral("Папка на сервере");
    case StationKey::user:
        return QStringLiteral("Пользователь");
    }
    return {};
}

QString stationFaultMessage(StationKey key, StationFault fault) {
    QString why;
    switch (fault) {
    case StationFault::lineBreak:
        why = QStringLiteral("перевод строки не допускается");
        break;
    case StationFault::controlCharacter:
        why = QStringLiteral("управляющие символы (табуляция и другие) не допускаются");
        break;
    case StationFault::notUtf8:
        why = QStringLiteral("текст не в кодировке UTF-8");
        break;
    case StationFault::notCode:
        why = QStringLiteral("допустимы только латинские буквы, цифры, «-», «_» и «.»");
        break;
    case StationFault::notServer:
        why = QStringLiteral("нужно имя или адрес сервера, при необходимости с «:порт»");
        break;
    case StationFault::notFolder:
        why = QStringLiteral("части пути «.» и «..» не допускаются");
        break;
    case StationFault::notLogin:
        why = QStringLiteral("«:» и «@» не допускаются");
        break;
    case StationFault::none:
        break;
    }
    return QStringLiteral("«%1»: %2").arg(stationFieldName(key), why);
}

// A tool window like the observatory dialog: a thin caption bar with only the close box.
TStationForm::TStationForm()
    : ui::ModalWindow(QStringLiteral("Станция RMOB"), Qt::Tool | Qt::CustomizeWindowHint |
                                                          Qt::WindowTitleHint |
                                                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("StationForm"));
    int top = 8;
    for (const StationKey key : report::stationKeys()) {
        label(labelLeft, top + 3, stationFieldName(key));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(report::keyName(key)));
        edit->setGeometry(fieldLeft, top, fieldWidth, 21);
        edit->installEventFilter(this);
        fields[key] = edit;
        top += rowHeight;
    }
    AutoUpload = new QCheckBox(QStringLiteral("Автоматическая отправка (каждый час)"), this);
    AutoUpload->setObjectName(QStringLiteral("AutoUpload"));
    AutoUpload->move(fieldLeft, top);
    AutoUpload->adjustSize();
    top += rowHeight;
    // The window is as wide as its widest row, the check box's text whole.
    const int right = std::max(fieldLeft + fieldWidth, AutoUpload->geometry().right() + 1);
    // The example line of ~/.netrc is never broken: the note breaks before it if need be.
    const QString netrcLine = QStringLiteral("<span style=\"white-space: nowrap\">%1</span>")
                                  .arg(QStringLiteral("machine сервер login пользователь "
                                                      "password пароль"));
    QLabel* note = label(labelLeft, top,
                         QStringLiteral("Пароль хранится не здесь, а в ~/.netrc (строка «%1», "
                                        "права 600). Без TLS на сервере пароль и файлы идут "
                                        "открыто.")
                             .arg(netrcLine));
    note->setObjectName(QStringLiteral("PasswordNote"));
    note->setTextFormat(Qt::RichText);
    note->setWordWrap(true);
    note->setFixedWidth(right - labelLeft);
    note->setFixedHeight(note->heightForWidth(note->width()));
    top += note->height() + 10;
    SaveButton = new ui::PushButton(QStringLiteral("Сохранить"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setGeometry(labelLeft, top, 75, 25);
    ui::connectHandler(SaveButton, &QPushButton::clicked, this, &TStationForm::SaveButtonClick);
    CancelButton = new ui::PushButton(QStringLiteral("Нет !"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(right - 75, top, 75, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(right + 8, top + 25 + 8);
}

void TStationForm::fill(const std::string& codeDefault, const std::string& cityDefault) {
    const report::StoredStation station = report::storedStationValues(core::settingsFileName);
    for (const auto& [key, edit] : fields) {
        edit->setText(fromStd(report::field(station, key)));
    }
    fields[StationKey::code]->setPlaceholderText(fromStd(codeDefault));
    fields[StationKey::city]->setPlaceholderText(fromStd(cityDefault));
    AutoUpload->setChecked(station.autoUpload);
    setActiveControl(fields[StationKey::code]);
}

void TStationForm::SaveButtonClick() {
    report::StoredStation station;
    for (const auto& [key, edit] : fields) {
        report::field(station, key) = edit->text().toStdString();
    }
    for (const StationKey key : report::stationKeys()) {
        if (const StationFault fault = report::stationFault(key, report::field(station, key));
            fault != StationFault::none) {
            fields[key]->setFocus();
            throw std::runtime_error(stationFaultMessage(key, fault).toStdString());
        }
    }
    station.autoUpload = AutoUpload->isChecked();
    if (station.autoUpload && (station.ftp.server.empty() || station.ftp.user.empty())) {
        throw std::runtime_error("Для автоматической отправки укажите FTP-сервер и пользователя");
    }
    report::saveStoredStation(core::settingsFileName, station);
    emit saved(station);
}

// Enter in a field saves, as in the observatory dialog.
bool TStationForm::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SaveButton->click();
        }
    }
    return false;
}
