// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Debian's own interpreter, which the packages of the tests' servers serve; a python3 earlier
// on the path may not have them.
inline constexpr const char* python = "/usr/bin/python3";

// The program's standard output to the descriptor, or with its standard error to nowhere; the
// process id, or -1 when it could not be started.
pid_t spawnProgram(std::vector<std::string> arguments, int outputTo);
// Waits for its end; the status as waitpid gives it.
int waitForProgram(pid_t pid);

// A server of the tests' own started from a script: it prints its port on its first line and
// serves until the object goes, or until stop(). A failure to start fails the test, naming
// `what`.
class ScriptServer {
public:
    ScriptServer(std::vector<std::string> arguments, const std::string& what);
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;
    ~ScriptServer();

    int port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Ends the server and waits for it.
    void stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace testsupport
