// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The colorgramme's texts need a QGuiApplication; one lives for the whole run of the tests.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "report_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_ALL, "C"); // Qt took the environment's; messages stay English
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
