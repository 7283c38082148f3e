// SPDX-License-Identifier: MIT
#include "ui/station_dialog.h"

#include "platform/errors.h"
#include "platform/profile_file.h"
#include "report/network/month_files.h"
#include "ui/handlers.h"
#include "ui/observatory_gaps.h"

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

const std::vector<std::pair<report::TlsUse, QString>>& tlsEntries() {
    static const std::vector<std::pair<report::TlsUse, QString>> entries{
        {report::TlsUse::required, QStringLiteral("обязательно (без TLS не отправлять)")},
        {report::TlsUse::ifOffered, QStringLiteral("если сервер предлагает")},
        {report::TlsUse::never, QStringLiteral("никогда")},
    };
    return entries;
}

QString stationFaultMessage(StationKey key, StationFault fault) {
    return QStringLiteral("«%1»: %2")
        .arg(stationFieldName(key), fromStd(report::stationFaultText(fault)));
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
    label(labelLeft, top + 3, QStringLiteral("TLS"));
    Tls = new QComboBox(this);
    Tls->setObjectName(QStringLiteral("Tls"));
    for (const auto& [use, text] : tlsEntries()) {
        Tls->addItem(text);
    }
    Tls->setGeometry(fieldLeft, top, fieldWidth, 21);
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
    ObservatoryGaps = new QLabel(this);
    ObservatoryGaps->setObjectName(QStringLiteral("ObservatoryGaps"));
    ObservatoryGaps->setWordWrap(true);
    ObservatoryGaps->setFixedWidth(note->width());
    ObservatoryGaps->move(labelLeft, top);
    ObservatoryGaps->hide();
    buttonsTop_ = top;
    SaveButton = new ui::PushButton(QStringLiteral("Сохранить"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    ui::connectHandler(SaveButton, &QPushButton::clicked, this, &TStationForm::SaveButtonClick);
    CancelButton = new ui::PushButton(QStringLiteral("Нет !"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
    right_ = right;
    placeButtons();
}

// Below the note of what the observatory still lacks, when it is shown.
void TStationForm::placeButtons() {
    const int top =
        buttonsTop_ + (ObservatoryGaps->isHidden() ? 0 : ObservatoryGaps->height() + 10);
    SaveButton->setGeometry(labelLeft, top, 75, 25);
    CancelButton->setGeometry(right_ - 75, top, 75, 25);
    setFixedSize(right_ + 8, top + 25 + 8);
}

void TStationForm::fill(const std::string& codeDefault, const std::string& cityDefault) {
    const report::StoredStation station = report::storedStationValues(platform::settingsFileName);
    for (const auto& [key, edit] : fields) {
        edit->setText(fromStd(report::field(station, key)));
    }
    fields[StationKey::code]->setPlaceholderText(fromStd(codeDefault));
    fields[StationKey::city]->setPlaceholderText(fromStd(cityDefault));
    // The running program's send counts by hand.
    fields[StationKey::observingMethod]->setPlaceholderText(
        QString::fromLatin1(report::countingMethod(report::CountMode::echoes)));
    fields[StationKey::email]->setPlaceholderText(
        QStringLiteral("в файл сети — только с publish_email=1"));
    AutoUpload->setChecked(station.autoUpload);
    const auto& entries = tlsEntries();
    Tls->setCurrentIndex(static_cast<int>(
        std::ranges::find(entries, station.ftp.tls, &std::pair<report::TlsUse, QString>::first) -
        entries.begin()));
    QString gaps;
    try {
        gaps = ui::observatoryGapsText(report::observatoryGaps(platform::settingsFileName));
    } catch (const platform::FileError&) {
        // A settings file that is not read was named in the error box at start-up, and the
        // save names it again; the note has nothing to add.
    }
    ObservatoryGaps->setText(gaps);
    ObservatoryGaps->setHidden(gaps.isEmpty());
    ObservatoryGaps->adjustSize();
    placeButtons();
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
    station.ftp.tls = tlsEntries().at(static_cast<std::size_t>(Tls->currentIndex())).first;
    if (station.autoUpload && (station.ftp.server.empty() || station.ftp.user.empty())) {
        throw std::runtime_error("Для автоматической отправки укажите FTP-сервер и пользователя");
    }
    report::saveStoredStation(platform::settingsFileName, station);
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
