// SPDX-License-Identifier: MIT
#include "support/fresh_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* marker = "RADIOMETEOR_FRESH_PROCESS";

// The test alone in a new process of the test executable; its exit status, or 128 + the signal
// that ended it.
int runInFreshProcess() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string program = "/proc/self/exe";
    std::vector<char*> arguments{program.data(), filter.data(), nullptr};
    std::string mark = std::string(marker) + "=1";
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.push_back(*variable);
    }
    environment.push_back(mark.data());
    environment.push_back(nullptr);

    pid_t child = 0;
    if (const int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(),
                                        environment.data());
        error != 0) {
        throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(error));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

bool continueInFreshProcess() {
    if (std::getenv(marker) != nullptr) {
        return true;
    }
    EXPECT_EQ(runInFreshProcess(), 0) << "the fresh process's failures are printed above";
    return false;
}

} // namespace testsupport
