// SPDX-License-Identifier: MIT
#include "platform/file_append.h"

#include "platform/errors.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readBytes;

namespace {

std::string messageOf(const std::string& name) {
    try {
        platform::appendToFile(name, "x\r\n");
    } catch (const platform::FileError& e) {
        return e.what();
    }
    return "no error";
}

TEST(AppendTest, CreatesThenAppends) {
    testsupport::TempCurrentDir dir;
    platform::appendToFile("a.log", "one\r\n");
    platform::appendToFile("a.log", "two\r\n");
    EXPECT_EQ(readBytes(dir / "a.log"), "one\r\ntwo\r\n");
}

TEST(AppendTest, HeaderOnlyIntoAnEmptyFile) {
    testsupport::TempCurrentDir dir;
    platform::appendToFile("a.csv", "1\r\n", "head\r\n");
    platform::appendToFile("a.csv", "2\r\n", "head\r\n");
    EXPECT_EQ(readBytes(dir / "a.csv"), "head\r\n1\r\n2\r\n");
    testsupport::writeBytes(dir / "b.csv", "");
    platform::appendToFile("b.csv", "1\r\n", "head\r\n");
    testsupport::writeBytes(dir / "c.csv", "old\r\n");
    platform::appendToFile("c.csv", "1\r\n", "head\r\n");
    EXPECT_EQ(readBytes(dir / "b.csv"), "head\r\n1\r\n");
    EXPECT_EQ(readBytes(dir / "c.csv"), "old\r\n1\r\n");
}

struct TailCase {
    const char* name;
    const char* before; // the file's content before the append
    const char* header; // given to the append
    const char* after;
};

void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.name;
}

class AppendAfterTheLastLine : public testing::TestWithParam<TailCase> {};

// A line cut short by a kill or a power loss (or a file edited by hand without a last line end)
// is ended first, so that the new line starts a line; no byte of the file is taken away.
TEST_P(AppendAfterTheLastLine, StartsTheNewLineOnALineOfItsOwn) {
    const TailCase& c = GetParam();
    const testsupport::TempCurrentDir dir;
    testsupport::writeBytes(dir / "a.log", c.before);
    platform::appendToFile("a.log", "12:34:56\r\n", c.header);
    EXPECT_EQ(readBytes(dir / "a.log"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, AppendAfterTheLastLine,
    testing::Values(
        TailCase{"Empty", "", "", "12:34:56\r\n"},
        TailCase{"EmptyWithHeader", "", "head\r\n", "head\r\n12:34:56\r\n"},
        TailCase{"WholeLine", "11:00:00\r\n", "", "11:00:00\r\n12:34:56\r\n"},
        TailCase{"LfEnding", "11:00:00\n", "", "11:00:00\n12:34:56\r\n"},
        TailCase{"CutInALine", "11:00:00\r\n11:0", "", "11:00:00\r\n11:0\r\n12:34:56\r\n"},
        TailCase{"CutBeforeItsLf", "11:00:00\r\n11:00:01\r", "",
                 "11:00:00\r\n11:00:01\r\n12:34:56\r\n"},
        TailCase{"OneByte", "1", "", "1\r\n12:34:56\r\n"},
        TailCase{"CutUnderAHeader", "head\r\n1", "head\r\n", "head\r\n1\r\n12:34:56\r\n"},
        TailCase{"EditedWithoutALastLineEnd", "11:00:00\r\nnote", "",
                 "11:00:00\r\nnote\r\n12:34:56\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AppendTest, FullPathOfARelativeName) {
    testsupport::TempCurrentDir dir;
    EXPECT_EQ(platform::fullPath("a.log"), (std::filesystem::current_path() / "a.log").string());
    EXPECT_EQ(platform::fullPath("/x/y"), "/x/y");
}

TEST(AppendTest, AFolderInTheWayCannotBeOpened) {
    testsupport::TempCurrentDir dir;
    std::filesystem::create_directory(dir / "taken.log");
    EXPECT_EQ(messageOf("taken.log"), "Cannot open file \"" + platform::fullPath("taken.log") +
                                          "\". " + std::strerror(EISDIR));
}

TEST(AppendTest, AMissingFolderCannotBeCreated) {
    testsupport::TempCurrentDir dir;
    EXPECT_EQ(messageOf("nowhere/a.log"), "Cannot create file \"" +
                                              platform::fullPath("nowhere/a.log") + "\". " +
                                              std::strerror(ENOENT));
}

TEST(AppendTest, AControlCharacterOfThePathIsShownEscaped) {
    testsupport::TempCurrentDir dir;
    EXPECT_EQ(messageOf("no\x1b[2Jwhere/a.log"),
              "Cannot create file \"" + platform::fullPath("no") + "\\x1b[2Jwhere/a.log\". " +
                  std::strerror(ENOENT));
}

TEST(AppendTest, AFileLockedByAnotherProcessCannotBeOpened) {
    testsupport::TempCurrentDir dir;
    platform::appendToFile("held.log", "before\r\n");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open("held.log", O_RDWR);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(messageOf("held.log"), "Cannot open file \"" + platform::fullPath("held.log") +
                                         "\". " + std::strerror(EWOULDBLOCK));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    platform::appendToFile("held.log", "after\r\n");
    EXPECT_EQ(readBytes(dir / "held.log"), "before\r\nafter\r\n");
    ::close(ready[0]);
    ::close(ready[1]);
}

// A file-size limit stands in for a full disk; it is set in a child so the test runner keeps
// its own limits.
TEST(AppendTest, AShortWriteIsAnErrorAndLeavesNoTornLine) {
    testsupport::TempCurrentDir dir;
    platform::appendToFile("full.log", "12345\r\n");
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            platform::appendToFile("full.log", "abcdef\r\n");
        } catch (const platform::FileError& e) {
            const std::string expected = "Cannot write file \"" + platform::fullPath("full.log") +
                                         "\". " + std::strerror(EFBIG);
            ::_exit(e.what() == expected ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: wrong message";
    EXPECT_EQ(readBytes(dir / "full.log"), "12345\r\n");
    platform::appendToFile("full.log", "abcdef\r\n");
    EXPECT_EQ(readBytes(dir / "full.log"), "12345\r\nabcdef\r\n");
}

} // namespace
