// SPDX-License-Identifier: MIT
#include "report/station/station_settings.h"

#include "core/settings.h"
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "platform/shown_text.h"
#include "report/report_errors.h"
#include "report/station/observer_code.h"
#include "report/station/station_fields.h"
#include "report/station/tls_use.h"
#include "report/wording.h"

#include <algorithm>
#include <array>
#include <optional>

namespace report {
namespace {

struct KeyRow {
    StationKey key;
    const char* name;
    std::string Equipment::*equipment; // nullptr: not a line of the equipment
};

constexpr std::array<KeyRow, 15> rows{{
    {StationKey::code, "code", nullptr},
    {StationKey::country, "country", &Equipment::country},
    {StationKey::city, "city", &Equipment::city},
    {StationKey::frequencies, "frequencies", &Equipment::frequencies},
    {StationKey::antenna, "antenna", &Equipment::antenna},
    {StationKey::antennaAzimuth, "antenna_azimuth", &Equipment::antennaAzimuth},
    {StationKey::antennaElevation, "antenna_elevation", &Equipment::antennaElevation},
    {StationKey::preAmplifier, "pre_amplifier", &Equipment::preAmplifier},
    {StationKey::receiver, "receiver", &Equipment::receiver},
    {StationKey::observingMethod, "observing_method", &Equipment::observingMethod},
    {StationKey::remarks, "remarks", &Equipment::remarks},
    {StationKey::email, "email", &Equipment::email},
    {StationKey::server, "server", nullptr},
    {StationKey::folder, "folder", nullptr},
    {StationKey::user, "user", nullptr},
}};

constexpr const char* autoUploadKey = "auto_upload";
constexpr const char* tlsKey = "tls";
constexpr const char* publishEmailKey = "publish_email";

const KeyRow& row(StationKey key) {
    return *std::ranges::find(rows, key, &KeyRow::key);
}

std::string settingsPath(const std::string& settingsFile) {
    return platform::profileFilePath(core::ObservIni(settingsFile).file());
}

// The stored "tls"; without one (or empty), "if-offered" for a station stored before the key
// existed, which sent so, and "required" for a new one. Nothing for a text that is no name.
std::optional<TlsUse> storedTls(const std::string& settingsFile, const StoredStation& station) {
    const std::string text = core::ObservIni(settingsFile).readString(stationSection, tlsKey, "");
    if (!text.empty()) {
        return tlsUse(text);
    }
    const bool stored =
        station.autoUpload || std::ranges::any_of(rows, [&station](const KeyRow& r) {
            return !field(station, r.key).empty();
        });
    return stored ? TlsUse::ifOffered : TlsUse::required;
}

// The first value refused, as the command and the dialog's save report it.
void refuseFaults(const std::string& settingsFile, const StoredStation& station) {
    for (const KeyRow& r : rows) {
        if (const StationFault fault = stationFault(r.key, field(station, r.key));
            fault != StationFault::none) {
            throw ReportError(say({"%1, \"%2\" of \"rmob\" %3", "%1, ключ «%2» раздела «rmob»: %3"},
                                  {platform::shownText(settingsPath(settingsFile)), r.name,
                                   stationFaultText(fault)}));
        }
    }
}

} // namespace

const char* keyName(StationKey key) {
    return row(key).name;
}

std::string& field(StoredStation& station, StationKey key) {
    const KeyRow& r = row(key);
    if (r.equipment != nullptr) {
        return station.equipment.*(r.equipment);
    }
    switch (key) {
    case StationKey::code:
        return station.code;
    case StationKey::server:
        return station.ftp.server;
    case StationKey::folder:
        return station.ftp.folder;
    default:
        return station.ftp.user;
    }
}

const std::string& field(const StoredStation& station, StationKey key) {
    return field(const_cast<StoredStation&>(station), key);
}

const std::vector<StationKey>& stationKeys() {
    static const std::vector<StationKey> keys = [] {
        std::vector<StationKey> all;
        for (const KeyRow& r : rows) {
            all.push_back(r.key);
        }
        return all;
    }();
    return keys;
}

StationFault stationFault(StationKey key, const std::string& value) {
    if (value.empty()) {
        return StationFault::none;
    }
    switch (lineFault(value)) {
    case LineFault::lineBreak:
        return StationFault::lineBreak;
    case LineFault::controlCharacter:
        return StationFault::controlCharacter;
    case LineFault::notUtf8:
        return StationFault::notUtf8;
    case LineFault::none:
        break;
    }
    switch (key) {
    case StationKey::code:
        return isObserverCode(value) ? StationFault::none : StationFault::notCode;
    case StationKey::server:
        return isServerName(value) ? StationFault::none : StationFault::notServer;
    case StationKey::folder:
        return isServerFolder(value) ? StationFault::none : StationFault::notFolder;
    case StationKey::user:
        return isLoginName(value) ? StationFault::none : StationFault::notLogin;
    default:
        return StationFault::none;
    }
}

std::string stationFaultText(StationFault fault) {
    switch (fault) {
    case StationFault::lineBreak:
        return lineFaultText(LineFault::lineBreak);
    case StationFault::controlCharacter:
        return lineFaultText(LineFault::controlCharacter);
    case StationFault::notUtf8:
        return lineFaultText(LineFault::notUtf8);
    case StationFault::notCode:
        return say({"is not a code of Latin letters, digits, \"-\", \"_\" and \".\"",
                    "допустимы только латинские буквы, цифры, «-», «_» и «.»"});
    case StationFault::notServer:
        return say({"is not a host name or address (with :PORT or not)",
                    "нужно имя или адрес сервера, при необходимости с «:порт»"});
    case StationFault::notFolder:
        return say({"is not a folder (\".\" and \"..\" are not taken)",
                    "части пути «.» и «..» не допускаются"});
    case StationFault::notLogin:
        return say(
            {"is not a login name (\":\" and \"@\" are not taken)", "«:» и «@» не допускаются"});
    case StationFault::none:
        break;
    }
    return {};
}

StoredStation storedStationValues(const std::string& settingsFile) {
    const core::ObservIni ini(settingsFile);
    StoredStation station;
    for (const KeyRow& r : rows) {
        field(station, r.key) = ini.readString(stationSection, r.name, "");
    }
    station.autoUpload = readAutoUpload(settingsFile);
    station.ftp.tls = storedTls(settingsFile, station).value_or(TlsUse::required);
    station.publishEmail = ini.readString(stationSection, publishEmailKey, "0") == "1";
    return station;
}

StoredStation readStoredStation(const std::string& settingsFile) {
    StoredStation station = storedStationValues(settingsFile);
    refuseFaults(settingsFile, station);
    if (!storedTls(settingsFile, station)) {
        throw ReportError(say(
            {"%1, \"%2\" of \"rmob\" is none of %3", "%1, ключ «%2» раздела «rmob»: ни одно из %3"},
            {platform::shownText(settingsPath(settingsFile)), tlsKey, tlsNames}));
    }
    return station;
}

bool readAutoUpload(const std::string& settingsFile) {
    return core::ObservIni(settingsFile).readString(stationSection, autoUploadKey, "0") == "1";
}

void saveStoredStation(const std::string& settingsFile, const StoredStation& station) {
    refuseFaults(settingsFile, station);
    const core::ObservIni ini(settingsFile);
    std::vector<std::string> values;
    for (const KeyRow& r : rows) {
        values.push_back(field(station, r.key));
    }
    if (!platform::canStoreProfileStrings(ini.file(), values)) {
        throw platform::FileError("Unable to write to " + settingsFile);
    }
    for (const KeyRow& r : rows) {
        ini.writeString(stationSection, r.name, field(station, r.key));
    }
    ini.writeString(stationSection, autoUploadKey, station.autoUpload ? "1" : "0");
    ini.writeString(stationSection, tlsKey, tlsName(station.ftp.tls));
}

} // namespace report
