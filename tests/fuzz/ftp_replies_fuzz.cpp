// SPDX-License-Identifier: MIT
// The FTP client's reading of a server's replies: a scripted server on 127.0.0.1 answers a send
// with the input's lines, whatever the client asks, and then ends the connection. A send ends
// (within the limits), fails with a message that names the file and the server and is shown
// without a control character and without the password, and with TLS required the login never
// goes out in the clear.
#include "report/report_errors.h"
#include "report/sending/ftp_upload.h"
#include "target_support.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string netrc;

// A socket listening on 127.0.0.1, a new one for each input, so that no connection the client
// left behind (a data connection to an address from a reply) is taken for the next one's; on
// the port of the first, which the connections that ended keep for a minute, as any port.
struct Listener {
    Listener() : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        static int port = 0;
        const int reuse = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        socklen_t length = sizeof address;
        fuzz::check(::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0);
        fuzz::check(::listen(fd, 4) == 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        this->port = port;
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { ::close(fd); }

    int fd;
    int port = 0;
};

// Takes one connection, sends the whole script, ends its side, and gives what the client sent
// until the client ends too.
std::string serve(const Listener& listener, std::string_view script) {
    const int connection = ::accept(listener.fd, nullptr, nullptr);
    if (connection < 0) {
        return {};
    }
    for (std::size_t sent = 0; sent < script.size();) {
        const ssize_t n =
            ::send(connection, script.data() + sent, script.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(connection, SHUT_WR);
    std::string heard;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
        heard.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(connection);
    return heard;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netrc = fuzz::scratchFile(".netrc", "machine 127.0.0.1 login obs password s3cr3t\n");
    ::chmod(netrc.c_str(), 0600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const auto tls = static_cast<report::TlsUse>(data[0] % 3);
    // Replies end in CR LF whatever the input ends its lines with.
    std::string script;
    for (const char c : std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)) {
        script += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const Listener listener;
    std::string heard;
    std::thread server([&] { heard = serve(listener, script); });
    const report::FtpTarget target{"127.0.0.1:" + std::to_string(listener.port), "rmob", "obs",
                                   tls};
    try {
        report::uploadFiles(target, {{"RU0042_102026rmob.TXT", "oct| 00h|\n"}}, netrc,
                            report::UploadLimits{2, 2, 2, 5});
    } catch (const report::ReportError& e) {
        const std::string message = e.what();
        fuzz::check(message.starts_with("cannot send RU0042_102026rmob.TXT to ftp://127.0.0.1:"));
        fuzz::check(fuzz::showable(message));
        fuzz::check(message.find("s3cr3t") == std::string::npos);
    }
    server.join();
    if (tls == report::TlsUse::required) {
        fuzz::check(heard.find("USER ") == std::string::npos);
        fuzz::check(heard.find("PASS ") == std::string::npos);
    }
    return 0;
}
