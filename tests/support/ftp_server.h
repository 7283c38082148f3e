// SPDX-License-Identifier: MIT
#pragma once

#include "support/script_server.h"

#include <filesystem>
#include <string>

namespace testsupport {

// A real FTP server on 127.0.0.1 (ftp_server.py over Debian's python3-pyftpdlib) serving the
// folder to the login "obs" with the password "secret", with one of the script's faults
// ("good", "norename", "vanish", "silent", "full", "tls", "slow"). Runs from the constructor until
// the object goes, or until stop(); a failure to start fails the test that asked for it. The
// names of the commands it receives (USER, PASS, AUTH, ...) go to the file `commands`, a line
// each, when one is given.
class FtpServer {
public:
    FtpServer(const std::filesystem::path& root, const std::string& mode,
              const std::filesystem::path& certificate = {},
              const std::filesystem::path& commands = {});

    int port() const { return server_.port(); }
    // "127.0.0.1:<port>"
    std::string address() const { return server_.address(); }
    // Ends the server and waits for it.
    void stop() { server_.stop(); }

private:
    ScriptServer server_;
};

// A port of 127.0.0.1 on which nothing listens, for as long as the object lives: bound and
// held without listening, so that a connection to it is refused, and neither another test's
// server nor a connection's own end (which could connect to itself) takes the port meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    ~ClosedPort();

    // "127.0.0.1:<port>"
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A self-signed certificate for 127.0.0.1 with its key in one PEM file, made by openssl; for a
// server whose TLS no client can trust, unless told to: the certificate alone is also in
// "<file>.crt".
void writeSelfSignedCertificate(const std::filesystem::path& file);

} // namespace testsupport
