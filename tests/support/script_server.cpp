// SPDX-License-Identifier: MIT
#include "support/script_server.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

pid_t spawnProgram(std::vector<std::string> arguments, int outputTo) {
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

int waitForProgram(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

ScriptServer::ScriptServer(std::vector<std::string> arguments, const std::string& what) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "no pipe for " << what;
        return;
    }
    pid_ = spawnProgram(std::move(arguments), pipe[1]);
    ::close(pipe[1]);
    if (pid_ < 0) {
        ::close(pipe[0]);
        ADD_FAILURE() << what << " could not be started";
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
        ADD_FAILURE() << what << " did not start";
        stop();
    }
}

ScriptServer::~ScriptServer() {
    stop();
}

void ScriptServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitForProgram(pid_);
        pid_ = -1;
    }
}

} // namespace testsupport
