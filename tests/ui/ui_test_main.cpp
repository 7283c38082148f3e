// SPDX-License-Identifier: MIT
// The ui tests run inside the program's application object, so failures of handlers reach the
// error box as they do in the program. The settings file goes to a folder of the tests' own.
// Qt's offscreen screen is as large as RADIOMETEOR_TEST_SCREEN says (WIDTHxHEIGHT, 1920x1080
// when not given), so that windows are placed on it as on an observer's screen.

#include "support/config_home.h"
#include "support/temp_dir.h"
#include "ui/application.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// The offscreen platform with one screen of that size, told in a file in the folder.
std::string offscreenPlatform(const std::filesystem::path& folder) {
    const char* asked = std::getenv("RADIOMETEOR_TEST_SCREEN");
    int width = 1920;
    int height = 1080;
    if (asked != nullptr && std::sscanf(asked, "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "RADIOMETEOR_TEST_SCREEN=%s is not WIDTHxHEIGHT\n", asked);
        std::exit(2);
    }
    const std::filesystem::path file = folder / "screens.json";
    std::ofstream(file) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" << width
                        << R"(, "height": )" << height << "}]}\n";
    return "offscreen:configfile=" + file.string();
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const testsupport::ConfigHome configHome;
    const testsupport::TempDir screens;
    // Also when the test list is read, which happens outside ctest's environment.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform) == "offscreen") {
        ::setenv("QT_QPA_PLATFORM", offscreenPlatform(screens.path()).c_str(), 1);
    }
    ui::Application app(argc, argv);
    // Closing a test's window must not end anything.
    ui::Application::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
