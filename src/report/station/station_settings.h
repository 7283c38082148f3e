// SPDX-License-Identifier: MIT
#pragma once

#include "report/station/station.h"

#include <string>
#include <vector>

namespace report {

// The station as the section "rmob" of the settings file keeps it: what the monthly file
// says of it beyond the observatory, and where and whether the running program sends it.
struct StoredStation {
    std::string code; // empty: from the observer's name
    Equipment equipment;
    FtpTarget ftp;
    bool autoUpload = false; // the running program sends the month's pair at each full hour
    // The e-mail goes into the published file only when the observer asks: "publish_email" 1.
    // Set by hand in the file; the saves leave it as it is.
    bool publishEmail = false;

    bool operator==(const StoredStation&) const = default;
};

// One key of the section, for the front ends that show and check them.
enum class StationKey {
    code,
    country,
    city,
    frequencies,
    antenna,
    antennaAzimuth,
    antennaElevation,
    preAmplifier,
    receiver,
    observingMethod,
    remarks,
    email,
    server,
    folder,
    user,
};

inline constexpr const char* stationSection = "rmob";

// The key's name in the file: "code", "antenna_azimuth", "server".
const char* keyName(StationKey key);
// The field of the station that the key holds.
std::string& field(StoredStation& station, StationKey key);
const std::string& field(const StoredStation& station, StationKey key);
// Every text key, in the order the file and the dialog list them.
const std::vector<StationKey>& stationKeys();

// Why a value cannot be stored for its key.
enum class StationFault {
    none,
    lineBreak, // see LineFault
    controlCharacter,
    notUtf8,
    notCode,   // see isObserverCode
    notServer, // see isServerName
    notFolder, // see isServerFolder
    notLogin,  // see isLoginName
};

// The code must be a code of the file names, the server a server name, the folder a folder,
// the user a login name; every text must fit on one line of the monthly file. An empty value
// is always taken: the key's default.
StationFault stationFault(StationKey key, const std::string& value);
// "holds a line break", "is not a code of Latin letters, …" (in the language in force); empty for
// none.
std::string stationFaultText(StationFault fault);

// Reads the section through the profile-file service: values byte for byte, absent keys
// empty, "auto_upload" and "publish_email" 1 for on, "tls" by its name (see tls_use.h); without
// "tls", "if-offered" for a station stored before (any key of the section set), "required" for a
// new one. Throws ReportError "<file>, "<key>" of "rmob" <fault>" for the first value that
// stationFault refuses, and for a "tls" that names none of the three.
StoredStation readStoredStation(const std::string& settingsFile);

// The section's values as they stand, refused or not (a "tls" of no name as "required"): for
// the dialog that shows them.
StoredStation storedStationValues(const std::string& settingsFile);

// Whether the running program sends the month at each full hour: "auto_upload" is 1. Reads
// nothing else and refuses nothing.
bool readAutoUpload(const std::string& settingsFile);

// Writes every key of the section, "auto_upload" as 1 or 0, "tls" by its name ("publish_email" is
// not written). Throws ReportError as readStoredStation does before anything is written when a
// value is refused, and
// platform::FileError "Unable to write to <file>" when the file refuses one.
void saveStoredStation(const std::string& settingsFile, const StoredStation& station);

} // namespace report
