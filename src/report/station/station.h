// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace report {

// The observatory as the settings file describes it; east and north positive.
struct Observatory {
    std::string observerName;
    std::string placeName;
    double longitude = 0;
    double latitude = 0;
};

// The rest of the monthly file's trailer, from the section "rmob" of the settings and the
// command line; empty when not given.
struct Equipment {
    std::string country;
    std::string city; // empty: the observatory's place name
    std::string frequencies;
    std::string antenna;
    std::string antennaAzimuth;
    std::string antennaElevation;
    std::string preAmplifier;
    std::string receiver;
    std::string observingMethod;
    std::string remarks;
    std::string softFtp;
    std::string email;

    bool operator==(const Equipment&) const = default;
};

// When a send goes over TLS (AUTH TLS, the server's certificate checked).
enum class TlsUse {
    required,  // always: a server without it gets nothing, not even the login
    ifOffered, // when the server offers it; else the login and the files go in the clear
    never,     // plain FTP
};

// Where the monthly pair is sent by FTP; the password is never here (see ftp_upload.h).
struct FtpTarget {
    std::string server; // a host name or address, ":PORT" after it when not 21
    std::string folder; // on the server, "/" between its parts; empty: the login's own folder
    std::string user;
    TlsUse tls = TlsUse::required;

    bool operator==(const FtpTarget&) const = default;
};

} // namespace report
