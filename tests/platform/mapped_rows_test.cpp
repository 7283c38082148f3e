// SPDX-License-Identifier: MIT
// The rows of a file kept over its mapped bytes: cut by the line rules when asked for, whole or by
// their first bytes; after the store's own rows and before them; a file changed after its
// reading, cut short by another process among them, never ends the program; and a small file,
// or one the system gives no size for, is copied instead.
#include "platform/text_file_reader.h"

#include "platform/errors.h"
#include "support/line_rules_model.h"
#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t unlimited = std::size_t(-1);

std::vector<std::string> rowsOf(const platform::RowStore& rows) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows.row(i));
    }
    return out;
}

const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

// Lines of ten bytes, "row 00000" on, of at least the given size.
std::string numberedLines(std::size_t size) {
    std::string bytes;
    for (int i = 0; bytes.size() < size; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "row %05d\n", i % 100'000);
        bytes += line;
    }
    return bytes;
}

// The rows of the named file over its mapping, whatever its size.
void mapRows(const std::string& name, platform::RowStore& rows) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << name;
    const auto size = static_cast<std::size_t>(fs::file_size(name));
    EXPECT_TRUE(size == 0 || platform::detail::mapTextRows(fd, name, size, rows)) << name;
    ::close(fd);
}

struct LimitCase {
    const char* title;
    std::string bytes;
    std::size_t limit;
    std::vector<std::string> rows;
};

class RowStartTest : public testing::TestWithParam<LimitCase> {};

// What the list shows of a row is its first bytes by the rules: CRs taken out before they are
// counted, a 26 ending it; the store's own rows are cut the same.
TEST_P(RowStartTest, IsTheRowsFirstBytes) {
    const LimitCase& c = GetParam();
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "in.log", c.bytes);
    platform::RowStore rows(unlimited);
    mapRows("in.log", rows);
    const std::vector<std::string> whole = testsupport::lineRulesModel(c.bytes);
    for (const std::string& row : whole) {
        rows.extend(row);
        rows.endRow();
    }
    ASSERT_EQ(rows.size(), 2 * c.rows.size()) << c.title;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.row(i, c.limit), c.rows[i % c.rows.size()])
            << c.title << ", row " << i << (i < c.rows.size() ? " of the file" : " of the store");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowStartTest,
    testing::Values(LimitCase{"CrsAreNotCounted", "a\rb\r\rcd\r\n", 3, {"abc"}},
                    LimitCase{"A26EndsTheRowBeforeTheLimit",
                              "ab\x1a"
                              "cdef\nx\n",
                              4,
                              {"ab", "x"}},
                    LimitCase{"ShorterRowsWhole", "abc\r\n\r\nlast", 10, {"abc", "", "last"}},
                    LimitCase{"NothingOfARow", "abc\n", 0, {""}},
                    LimitCase{"ALongRowByItsStart",
                              std::string(70'000, 'w') + "\rw\n",
                              69'999,
                              {std::string(69'999, 'w')}}),
    [](const testing::TestParamInfo<LimitCase>& test) { return std::string(test.param.title); });

// Rows of files between rows of the store's own, across the marks of both, and a file with
// nothing in it adds no row.
TEST(MappedRowsTest, FilesAndTheStoresOwnRowsKeepTheirOrder) {
    testsupport::TempCurrentDir dir;
    std::string first;
    for (int i = 0; i < 300; ++i) {
        first += std::to_string(i) + (i % 7 == 0 ? "\r\r\n" : "\n");
    }
    const std::string second = std::string(200'000, 'q') + "\n" + first + "tail";
    writeBytes(dir / "first.log", first);
    writeBytes(dir / "second.log", second);
    writeBytes(dir / "empty.log", "");
    platform::RowStore rows(unlimited);
    std::vector<std::string> expected;
    const auto own = [&](const std::string& row) {
        rows.extend(row);
        rows.endRow();
        expected.push_back(row);
    };
    const auto file = [&](const char* name, const std::string& bytes) {
        mapRows(name, rows);
        const std::vector<std::string> model = testsupport::lineRulesModel(bytes);
        expected.insert(expected.end(), model.begin(), model.end());
    };
    own("a");
    file("first.log", first);
    for (int i = 0; i < 100; ++i) {
        own("own " + std::to_string(i));
    }
    own("");
    file("second.log", second);
    file("empty.log", "");
    file("first.log", first);
    own("z");
    EXPECT_EQ(rowsOf(rows), expected);
}

// A file that tells no size (as the system's own files do) is read to its end all the same.
TEST(MappedRowsTest, AFileThatTellsNoSizeIsCopied) {
    const std::string name = "/proc/self/limits";
    ASSERT_EQ(fs::file_size(name), 0u) << "the system tells no size of it";
    platform::RowStore rows(unlimited);
    platform::readTextRows(name, rows);
    const std::vector<std::string> expected = testsupport::lineRulesModel(readBytes(name));
    ASSERT_GT(expected.size(), 3u);
    EXPECT_EQ(rowsOf(rows), expected);
}

// Runs body in a child process and tells how the child ended: "exit N" or "signal N".
template <typename Body> std::string endOfChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                               : "exit " + std::to_string(WEXITSTATUS(status));
}

void cutTo(const fs::path& file, std::size_t size) {
    // By another process, as an editor or a shell would.
    ASSERT_EQ(endOfChild([&] { ::_exit(::truncate(file.c_str(), static_cast<off_t>(size))); }),
              "exit 0");
}

struct ChangeCase {
    const char* title;
    void (*change)(const fs::path& file);
    // Row i after the change, of the rows before it.
    std::string (*expected)(const std::vector<std::string>& before, std::size_t i);
};

class ChangedFileTest : public testing::TestWithParam<ChangeCase> {};

// A file of a megabyte and more, over its mapping, as the case expects; a smaller one, copied,
// keeps its rows as read.
TEST_P(ChangedFileTest, KeepsItsRowsAndTheProgramGoesOn) {
    const ChangeCase& c = GetParam();
    for (const std::size_t size : {platform::detail::mapFrom, 4 * page}) {
        testsupport::TempCurrentDir dir;
        writeBytes(dir / "log.vx.log", numberedLines(size));
        platform::RowStore rows(unlimited);
        platform::readTextRows("log.vx.log", rows);
        const std::vector<std::string> before = rowsOf(rows);
        c.change(dir / "log.vx.log");
        ASSERT_EQ(rows.size(), before.size()) << c.title;
        const bool mapped = size >= platform::detail::mapFrom;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::string expected = mapped ? c.expected(before, i) : before[i];
            ASSERT_EQ(rows.row(i), expected) << c.title << ", " << size << " bytes, row " << i;
            ASSERT_EQ(rows.row(i, 4), expected.substr(0, 4))
                << c.title << ", " << size << " bytes, row " << i;
        }
    }
}

std::string unchanged(const std::vector<std::string>& before, std::size_t i) {
    return before[i];
}
// Rows whose line ends before the cut, at the start of the third page, stand; the others'
// bytes are gone.
std::string beforeTheCut(const std::vector<std::string>& before, std::size_t i) {
    return 10 * i + 9 < 2 * page ? before[i] : "";
}
std::string gone(const std::vector<std::string>&, std::size_t) {
    return "";
}
std::string rewritten(const std::vector<std::string>& before, std::size_t i) {
    std::string row = before[i];
    row[0] = 'R';
    return row;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFileTest,
    testing::Values(
        ChangeCase{"Appended",
                   [](const fs::path& file) { std::ofstream(file, std::ios::app) << "new\r\n"; },
                   unchanged},
        ChangeCase{"ReplacedUnderItsName",
                   [](const fs::path& file) {
                       writeBytes(file.string() + ".new", "other\r\n");
                       fs::rename(file.string() + ".new", file);
                   },
                   unchanged},
        ChangeCase{"CutShort", [](const fs::path& file) { cutTo(file, 2 * page); }, beforeTheCut},
        ChangeCase{"Emptied", [](const fs::path& file) { cutTo(file, 0); }, gone},
        ChangeCase{"RewrittenInPlace",
                   [](const fs::path& file) {
                       std::string bytes = readBytes(file);
                       for (std::size_t at = 0; at < bytes.size(); at += 10) {
                           bytes[at] = 'R';
                       }
                       std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)
                           .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                   },
                   rewritten}),
    [](const testing::TestParamInfo<ChangeCase>& test) { return std::string(test.param.title); });

// The guard takes only the signals of the rows' own reads: any other touch of a page gone from
// a mapping still ends the process as it would without the guard.
#if defined(RADIOMETEOR_SANITIZED)
// The sanitizer's handler, which the guard hands the signal on to, reports it and aborts.
constexpr int endingSignal = SIGABRT;
#else
constexpr int endingSignal = SIGBUS;
#endif

TEST(MappedRowsTest, AnotherBusErrorStillEndsTheProcess) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "log.vx.log", numberedLines(4 * page));
    writeBytes(dir / "other", numberedLines(4 * page));
    platform::RowStore rows(unlimited);
    mapRows("log.vx.log", rows);
    cutTo(dir / "log.vx.log", 0);
    EXPECT_EQ(rows.row(1), "") << "the guard is set";
    EXPECT_EQ(endOfChild([&] {
                  const int fd = ::open("other", O_RDONLY);
                  const auto* bytes = static_cast<const volatile char*>(
                      ::mmap(nullptr, 4 * page, PROT_READ, MAP_PRIVATE, fd, 0));
                  if (::ftruncate(::open("other", O_WRONLY), 0) != 0) {
                      ::_exit(3);
                  }
                  static_cast<void>(bytes[page]);
                  ::_exit(4);
              }),
              "signal " + std::to_string(endingSignal));
}

} // namespace
