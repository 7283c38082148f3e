// SPDX-License-Identifier: MIT
#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ChildProcess::ChildProcess(const std::function<void(ChildProcess&)>& body) {
    if (::pipe(ready_) != 0) {
        throw std::runtime_error("cannot make a pipe for a child process");
    }
    std::fflush(nullptr); // nothing buffered before the fork is printed twice
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("cannot fork a child process");
    }
    if (pid_ != 0) {
        ::close(ready_[1]);
        ready_[1] = -1;
        return;
    }
    ::close(ready_[0]);
    // A child outlives no parent: not one killed by a timeout, nor one that ends early itself.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
        ::_exit(3);
    }
    int status = 0;
    try {
        body(*this);
        status = testing::Test::HasFailure() ? 1 : 0;
    } catch (const std::exception& e) {
        std::printf("child process: %s\n", e.what());
        status = 2;
    }
    std::fflush(nullptr);
    // No destructor, exit handler or leak check of the parent's copy runs in the child.
    ::_exit(status);
}

ChildProcess::~ChildProcess() {
    if (status_ < 0) {
        kill();
    }
    if (ready_[0] >= 0) {
        ::close(ready_[0]);
    }
}

void ChildProcess::signalReady() {
    const char ready = 'r';
    if (::write(ready_[1], &ready, 1) != 1) {
        throw std::runtime_error("cannot tell the parent process");
    }
}

void ChildProcess::awaitReady() {
    char ready = 0;
    while (::read(ready_[0], &ready, 1) < 0 && errno == EINTR) {
    }
}

int ChildProcess::wait() {
    if (status_ >= 0) {
        return status_;
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

int ChildProcess::kill() {
    if (status_ < 0) {
        ::kill(pid_, SIGKILL);
    }
    return wait();
}

} // namespace testsupport
