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
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

// Debian's own interpreter, which the package python3-pyftpdlib serves; a python3 earlier on
// the path may not have it.
constexpr const char* python = "/usr/bin/python3";

// The program's standard output to the descriptor, or with its standard error to nowhere.
pid_t spawn(std::vector<std::string> arguments, int outputTo) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputTo >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputTo, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

FtpServer::FtpServer(const std::filesystem::path& root, const std::string& mode,
                     const std::filesystem::path& certificate,
                     const std::filesystem::path& commands) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "no pipe for the FTP server";
        return;
    }
    const std::vector<std::string> arguments{python,
                                             FTP_SERVER_SCRIPT,
                                             root.string(),
                                             mode,
                                             certificate.empty() ? "-" : certificate.string(),
                                             commands.empty() ? "-" : commands.string()};
    pid_ = spawn(arguments, pipe[1]);
    ::close(pipe[1]);
    if (pid_ < 0) {
        ::close(pipe[0]);
        ADD_FAILURE() << python << " could not be started (Debian package python3-pyftpdlib)";
        return;
    }
    std::string line;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(pipe[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
    if (port_ == 0) {
        ADD_FAILURE() << "the FTP server did not start (is python3-pyftpdlib installed?)";
        stop();
    }
}

FtpServer::~FtpServer() {
    stop();
}

void FtpServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitFor(pid_);
        pid_ = -1;
    }
}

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
    const pid_t pid = spawn({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                             "-keyout", key, "-out", certificate, "-days", "2", "-subj",
                             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                            -1);
    ASSERT_GT(pid, 0) << "openssl could not be started";
    const int status = waitFor(pid);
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
