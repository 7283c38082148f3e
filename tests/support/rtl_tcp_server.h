// SPDX-License-Identifier: MIT
#pragma once

#include "support/script_server.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The faults and the manner of the tests' rtl_tcp server (rtl_tcp_server.py): where in the
// recording it drops the connection or stalls (bytes; none when 0), the tuner its greeting
// names, a greeting that is not "RTL0", the pace, and the file it logs the commands to.
struct RtlTcpScript {
    std::uint64_t dropAt = 0;
    std::uint64_t stallAt = 0;
    int tuner = 5; // R820T
    std::string greeting = "RTL0";
    double rate = 0; // samples a second; 0: as fast as the client takes them
    bool loop = false;
    // Streams only once that many commands have come (the client's tuning before a fault).
    int commandsFirst = 0;
    std::filesystem::path log;
};

// An rtl_tcp server on 127.0.0.1 streaming the 8-bit unsigned I/Q pairs of a recording.
class RtlTcpServer {
public:
    RtlTcpServer(const std::filesystem::path& recording, const RtlTcpScript& script);

    int port() const { return server_.port(); }
    // "rtl_tcp:127.0.0.1:<port>", as [sdr] device= names it
    std::string device() const { return "rtl_tcp:" + server_.address(); }
    void stop() { server_.stop(); }

private:
    ScriptServer server_;
};

} // namespace testsupport
