// The ui tests run inside the program's application object, so failures of handlers reach the
// error box as they do in the program. The settings file goes to a folder of the tests' own.

#include "support/config_home.h"
#include "ui/application.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const testsupport::ConfigHome configHome;
    // Also when the test list is read, which happens outside ctest's environment.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::Application app(argc, argv);
    // Closing a test's window must not end anything.
    ui::Application::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
