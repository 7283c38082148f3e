// SPDX-License-Identifier: MIT
// Appends that hit a file-size limit, which stands for a full disk: the file keeps what it
// held, whether the write stored part of the line or nothing, and takes the line whole once
// the limit is gone. Each case runs in a child, so the limit stays out of the test runner.
// And two processes appending to one log, as two instances of the program in one folder do.

#include "platform/errors.h"
#include "platform/file_append.h"
#include "support/child_process.h"
#include "support/fault_causes.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct LimitCase {
    const char* name;
    const char* before;       // the file's content before the append
    off_t limit;              // bytes the file may hold
    const char* closing = ""; // what the append writes before the line: the end of a cut line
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
    EXPECT_EQ(testsupport::readBytes(dir / "a.log"),
              std::string(c.before) + c.closing + "12:34:56\r\n");
}

INSTANTIATE_TEST_SUITE_P(FileSizeLimit, AppendAtTheLimit,
                         testing::Values(LimitCase{"NothingStoredInAFullFile", "11:00:00\r\n", 10},
                                         LimitCase{"NothingStoredInAnEmptyFile", "", 0},
                                         LimitCase{"PartStoredAndUndone", "11:00:00\r\n", 15},
                                         LimitCase{"ACutLineStaysAsItWas", "11:0", 6, "\r\n"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A file the append creates and cannot write even its header into is not left behind empty:
// a reader would find a file without its first line.
TEST(AppendAtTheLimit, LeavesNoFileItCreatedButCouldNotWrite) {
    const testsupport::TempCurrentDir dir;
    testsupport::ChildProcess child([&](testsupport::ChildProcess&) {
        testsupport::limitFileSize(0);
        EXPECT_THROW(platform::appendToFile("new.csv", "1,2\r\n", "a,b\r\n"), platform::FileError);
        EXPECT_FALSE(std::filesystem::exists(dir / "new.csv")) << "an empty file is left";
        testsupport::liftFileSizeLimit();
        platform::appendToFile("new.csv", "1,2\r\n", "a,b\r\n");
    });
    ASSERT_EQ(child.wait(), 0) << "the child's failures are printed above";
    EXPECT_EQ(testsupport::readBytes(dir / "new.csv"), "a,b\r\n1,2\r\n");
}

// Each appends as fast as it can, so that the two meet on the lock all the time; each waits for
// the other instead of losing its line.
TEST(TwoInstances, AppendingToOneLogLoseNoLineAndTearNone) {
    constexpr int linesEach = 10'000;
    const testsupport::TempCurrentDir dir;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const auto appender = [&](char instance) {
        return [&start, instance](testsupport::ChildProcess&) {
            ::close(start[1]);
            char go = 0;
            ASSERT_EQ(::read(start[0], &go, 1), 0) << "the start is the pipe's end";
            int failures = 0;
            for (int i = 0; i < linesEach; ++i) {
                char line[32];
                std::snprintf(line, sizeof line, "%c %05d\r\n", instance, i);
                try {
                    platform::appendToFile("Log2024_3_5.vx.log", line);
                } catch (const platform::FileError& e) {
                    if (failures++ == 0) {
                        ADD_FAILURE() << instance << " " << i << ": " << e.what();
                    }
                }
            }
            EXPECT_EQ(failures, 0) << instance << ": appends that failed";
        };
    };
    testsupport::ChildProcess first(appender('a'));
    testsupport::ChildProcess second(appender('b'));
    ::close(start[0]);
    ::close(start[1]);
    EXPECT_EQ(first.wait(), 0) << "the child's failures are printed above";
    EXPECT_EQ(second.wait(), 0) << "the child's failures are printed above";

    const std::string log = testsupport::readBytes(dir / "Log2024_3_5.vx.log");
    ASSERT_EQ(log.size(), std::size_t{2 * linesEach * 9}) << "every line, whole";
    int next[2] = {0, 0};
    for (std::size_t at = 0; at < log.size(); at += 9) {
        const std::string line = log.substr(at, 9);
        const int instance = line[0] - 'a';
        char expected[32];
        std::snprintf(expected, sizeof expected, "%c %05d\r\n", line[0], next[instance & 1]);
        ASSERT_TRUE((instance == 0 || instance == 1) && line == expected)
            << "line " << at / 9 << ": \"" << line << "\"";
        ++next[instance];
    }
    EXPECT_EQ(next[0], linesEach);
    EXPECT_EQ(next[1], linesEach);
}

} // namespace
