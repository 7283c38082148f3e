// SPDX-License-Identifier: MIT
#pragma once

#include "report/station/station_settings.h"
#include "ui/modal_window.h"
#include "ui/push_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <utility>
#include <vector>

// «Обсерватория» → «Станция RMOB...»: the station's details for the network's monthly file
// and where it is sent, kept in the section "rmob" of the settings file. Every opening shows
// what is stored; «Сохранить», or Enter in a field, checks every field and writes them all,
// or, when one is refused, names it in the error box and writes nothing; the dialog stays
// open. «Нет !» and Esc close it without saving.
class TStationForm : public ui::ModalWindow {
    Q_OBJECT
public:
    TStationForm();

    // The stored station in the fields; the observer's own defaults (the code from the name,
    // the city from the place) shown in their empty fields.
    void fill(const std::string& codeDefault, const std::string& cityDefault);

    // The field of each key, in the order of report::stationKeys().
    std::map<report::StationKey, QLineEdit*> fields;
    QCheckBox* AutoUpload;   // «Автоматическая отправка»
    QComboBox* Tls;          // «TLS»: its entries in the order of tlsEntries()
    QLabel* ObservatoryGaps; // what the observatory still lacks for the network's files
    ui::PushButton* SaveButton;
    ui::PushButton* CancelButton;

    // The fields checked, then the section written; the main window's hourly send follows.
    void SaveButtonClick();

signals:
    void saved(const report::StoredStation& station);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeButtons();

    int buttonsTop_ = 0;
    int right_ = 0; // the right edge of the widest row
};

// The uses of TLS in the order the dialog's «TLS» lists them, each with its entry's text.
const std::vector<std::pair<report::TlsUse, QString>>& tlsEntries();

// The Russian name of the field of the key, as the dialog labels it: «Код станции».
QString stationFieldName(report::StationKey key);
// What the error box says of a refused value, naming the field.
QString stationFaultMessage(report::StationKey key, report::StationFault fault);
