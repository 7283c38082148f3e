// SPDX-License-Identifier: MIT
#include "support/rtl_tcp_server.h"

namespace testsupport {
namespace {

std::vector<std::string> arguments(const std::filesystem::path& recording,
                                   const RtlTcpScript& script) {
    std::vector<std::string> given{python,         RTL_TCP_SERVER_SCRIPT,        recording.string(),
                                   "--tuner",      std::to_string(script.tuner), "--greeting",
                                   script.greeting};
    const auto add = [&](const char* option, const std::string& value) {
        given.push_back(option);
        given.push_back(value);
    };
    if (script.dropAt > 0) {
        add("--drop-at", std::to_string(script.dropAt));
    }
    if (script.stallAt > 0) {
        add("--stall-at", std::to_string(script.stallAt));
    }
    if (script.rate > 0) {
        add("--rate", std::to_string(script.rate));
    }
    if (script.commandsFirst > 0) {
        add("--commands-first", std::to_string(script.commandsFirst));
    }
    if (!script.log.empty()) {
        add("--log", script.log.string());
    }
    if (script.loop) {
        given.push_back("--loop");
    }
    return given;
}

} // namespace

RtlTcpServer::RtlTcpServer(const std::filesystem::path& recording, const RtlTcpScript& script)
    : server_(arguments(recording, script), "the tests' rtl_tcp server (Debian's python3)") {}

} // namespace testsupport
