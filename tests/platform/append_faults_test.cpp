// Appends that hit a file-size limit, which stands for a full disk: the file keeps what it
// held, whether the write stored part of the line or nothing, and takes the line whole once
// the limit is gone. Each case runs in a child, so the limit stays out of the test runner.

#include "platform/errors.h"
#include "platform/file_append.h"
#include "support/child_process.h"
#include "support/fault_causes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LimitCase {
    const char* name;
    const char* before; // the file's content before the append
    off_t limit;        // bytes the file may hold
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class AppendAtTheLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(AppendAtTheLimit, KeepsTheFileAsItWasAndWritesOnceTheLimitIsGone) {
    const LimitCase& c = GetParam();
    const testsupport::TempCurrentDir dir;
    testsupport::writeBytes(dir / "a.log", c.before);
    testsupport::ChildProcess child([&](testsupport::ChildProcess&) {
        testsupport::limitFileSize(c.limit);
        try {
            platform::appendToFile("a.log", "12:34:56\r\n");
            ADD_FAILURE() << "the append went through";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write file \"" + platform::fullPath("a.log") + "\". File too large");
        }
        EXPECT_EQ(testsupport::readBytes(dir / "a.log"), c.before);
        testsupport::liftFileSizeLimit();
        platform::appendToFile("a.log", "12:34:56\r\n");
    });
    ASSERT_EQ(child.wait(), 0) << "the child's failures are printed above";
    EXPECT_EQ(testsupport::readBytes(dir / "a.log"), std::string(c.before) + "12:34:56\r\n");
}

INSTANTIATE_TEST_SUITE_P(FileSizeLimit, AppendAtTheLimit,
                         testing::Values(LimitCase{"NothingStoredInAFullFile", "11:00:00\r\n", 10},
                                         LimitCase{"NothingStoredInAnEmptyFile", "", 0},
                                         LimitCase{"PartStoredAndUndone", "11:00:00\r\n", 15}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
