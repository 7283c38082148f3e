// SPDX-License-Identifier: MIT
#pragma once

namespace testsupport {

// For a test whose program side must run in a process of its own that starts from nothing:
// a window process has the toolkit's threads, and a forked copy of it would have their state
// without the threads. The test runs itself again, alone, in a new process of the test
// executable:
//
//     if (!testsupport::continueInFreshProcess()) {
//         return;
//     }
//     ... the program's side: limits, another user, removed folders end with the process ...

// In the test's own process: runs the test in a fresh process, expects it to pass there (its
// failures are printed as it runs) and returns false. In the fresh process: true.
bool continueInFreshProcess();

} // namespace testsupport
