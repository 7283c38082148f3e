// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <sys/types.h>

namespace testsupport {

// A forked copy of the test process that runs a body and ends: with 0, or 1 when one of its
// expectations failed (googletest prints those as they happen, on the output both processes
// share), or 2 when the body threw. What the body changes of its process (limits, user, current
// folder) ends with the child, and the child ends with its parent. Killed and reaped when the
// object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void(ChildProcess&)>& body);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // In the child: lets a parent waiting in awaitReady() go on.
    void signalReady();
    // In the parent: waits until the child has signalled, or has ended without doing so.
    void awaitReady();
    // In the parent: waits for the end; the exit status, or 128 + the signal that ended it.
    int wait();
    // In the parent: SIGKILL, then the end as wait() gives it.
    int kill();

private:
    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
    int status_ = -1;
};

} // namespace testsupport
