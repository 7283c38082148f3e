// SPDX-License-Identifier: MIT
#include "support/ftp_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

FtpServer::FtpServer(const std::filesystem::path& root, const std::string& mode,
                     const std::filesystem::path& certificate,
                     const std::filesystem::path& commands)
    : server_({python, FTP_SERVER_SCRIPT, root.string(), mode,
               certificate.empty() ? "-" : certificate.string(),
               commands.empty() ? "-" : commands.string()},
              "the FTP server (Debian's python3 with python3-pyftpdlib)") {}

ClosedPort::ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0)
        << "no port to hold: " << std::strerror(errno);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    ::close(socket_);
}

void writeSelfSignedCertificate(const std::filesystem::path& file) {
    const std::string key = file.string() + ".key";
    const std::string certificate = file.string() + ".crt";
    const pid_t pid =
        spawnProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                      "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=127.0.0.1",
                      "-addext", "subjectAltName=IP:127.0.0.1"},
                     -1);
    ASSERT_GT(pid, 0) << "openssl could not be started";
    const int status = waitForProgram(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "openssl req failed";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (const std::string& part : {certificate, key}) {
        std::FILE* in = std::fopen(part.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            std::fwrite(buffer, 1, n, out);
        }
        std::fclose(in);
    }
    std::fclose(out);
}

} // namespace testsupport
