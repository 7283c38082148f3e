// SPDX-License-Identifier: MIT
#include "platform/text_file_reader.h"

#include "platform/errors.h"
#include "platform/file_append.h"
#include "support/line_rules_model.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t unlimited = std::size_t(-1);
// The reader takes the file in reads of this size, the stream in reads of a quarter of it;
// lines that cross them are read whole.
constexpr std::size_t readSize = 1 << 20;
static_assert(readSize % platform::detail::streamReadSize == 0);

std::vector<std::string> rowsOf(const platform::RowStore& rows) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.emplace_back(rows.row(i));
    }
    return out;
}

// The message of reading the file into rows, or "read" when it succeeds.
std::string readMessage(const std::string& name, platform::RowStore& rows) {
    try {
        platform::readTextRows(name, rows);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "read";
}

// Runs body in a child process, so limits and identities set there leave the test runner
// alone, and returns the text the body gave back.
std::string inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("exception in the child: ") + e.what();
        }
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? text : "child died with status " + std::to_string(status);
}

std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Test names from the cases' titles.
template <typename Case> std::string titleOf(const testing::TestParamInfo<Case>& test) {
    return test.param.title;
}

struct LineCase {
    const char* title;
    std::string bytes;
    std::vector<std::string> rows;
};

class LineRulesTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineRulesTest, SplitsTheBytesIntoRows) {
    const LineCase& c = GetParam();
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "in.log", c.bytes);
    platform::RowStore rows(unlimited);
    platform::readTextRows("in.log", rows);
    EXPECT_EQ(rowsOf(rows), c.rows) << c.title;
}

// A file of a megabyte or more keeps its rows over its mapping, cut by the same rules.
TEST_P(LineRulesTest, TheRowsOverTheFilesMappingAreTheSame) {
    const LineCase& c = GetParam();
    testsupport::TempDir dir;
    writeBytes(dir / "in.log", c.bytes);
    const int fd = ::open((dir / "in.log").c_str(), O_RDONLY | O_CLOEXEC);
    platform::RowStore rows(unlimited);
    if (!c.bytes.empty()) {
        ASSERT_TRUE(platform::detail::mapTextRows(fd, "in.log", c.bytes.size(), rows)) << c.title;
    }
    ::close(fd);
    EXPECT_EQ(rowsOf(rows), c.rows) << c.title;
}

const std::string longLine(readSize + 5, 'x');
const std::string beforeBoundary(readSize - 1, 'y');

std::string times(int n, const std::string& line) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        bytes += line;
    }
    return bytes;
}

std::vector<std::string> rowsOf(std::initializer_list<std::pair<int, std::string>> runs) {
    std::vector<std::string> rows;
    for (const auto& [n, row] : runs) {
        rows.insert(rows.end(), static_cast<std::size_t>(n), row);
    }
    return rows;
}

// Repeats of a second's text crossing the reads, of both the store and the stream.
const std::string repeatsAcrossReads =
    times(70'000, "0:00:00\r\n") + times(70'000, "0:00:01\r\n") + times(3, "0:00:02\r\n");

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LineRulesTest,
    testing::Values(
        LineCase{"EmptyFile", "", {}},
        LineCase{"LfEndings", "09:05:07\n09:05:08\n", {"09:05:07", "09:05:08"}},
        LineCase{"CrLfEndings", "09:05:07\r\n09:05:08\r\n", {"09:05:07", "09:05:08"}},
        LineCase{"NoFinalEnding", "09:05:07\r\n09:05:08", {"09:05:07", "09:05:08"}},
        LineCase{"OnlyAnEnding", "\r\n", {""}},
        LineCase{"EmptyLinesBetween", "a\n\r\n\nb\n", {"a", "", "", "b"}},
        LineCase{"LoneCrIsDroppedAndEndsNothing", "AB\rCD\nE", {"ABCD", "E"}},
        LineCase{"CrCrLf", "A\r\r\nB", {"A", "B"}}, LineCase{"LoneCrAtTheEnd", "AB\r", {"AB"}},
        LineCase{"LastLineOfOnlyACr", "AB\n\r", {"AB", ""}},
        LineCase{"Byte26FirstEndsTheText",
                 "\x1a"
                 "a\nb\n",
                 {}},
        LineCase{"Byte26AtALineStartEndsTheText",
                 "a\r\n\x1a"
                 "b\r\nc\r\n",
                 {"a"}},
        LineCase{"Byte26InsideEndsTheRow",
                 "ab\x1a"
                 "cd\r\nef\n",
                 {"ab", "ef"}},
        LineCase{"Byte26InsideTheLastLine",
                 "ab\x1a"
                 "cd",
                 {"ab"}},
        LineCase{"Byte26BeforeTheEnding", "ab\x1a\r\ncd", {"ab", "cd"}},
        LineCase{"Byte26SkipsAFurther26", "a\x1a\x1a\nb", {"a", "b"}},
        LineCase{"Byte26AfterALoneCrIsInsideTheLine",
                 "\r\x1a"
                 "a\nb",
                 {"", "b"}},
        LineCase{"ByteOrderMarkStaysInTheRow",
                 "\xEF\xBB\xBF"
                 "ab\r\n",
                 {"\xEF\xBB\xBF"
                  "ab"}},
        LineCase{"BytesAsTheyStand",
                 std::string("\xff\0\x7f\t \n", 6),
                 {std::string("\xff\0\x7f\t ", 5)}},
        LineCase{"ControlBytesAmongLongRuns",
                 std::string("abcdefgh\t\0\x01\x1b\x19ijklmnopq\n", 23),
                 {std::string("abcdefgh\t\0\x01\x1b\x19ijklmnopq", 22)}},
        LineCase{"EightBitTextAsItStands",
                 "\xd0\x9c\xd0\xb5\xd1\x82\xd0\xb5\xd0\xbe\xd1\x80\xfe\xff\r\n",
                 {"\xd0\x9c\xd0\xb5\xd1\x82\xd0\xb5\xd0\xbe\xd1\x80\xfe\xff"}},
        LineCase{"OneMegabyteLine",
                 std::string(1'000'000, 'z') + "\r\nend",
                 {std::string(1'000'000, 'z'), "end"}},
        LineCase{"LineAcrossReads", longLine + "\r\nend", {longLine, "end"}},
        LineCase{"CrLfSplitByARead", beforeBoundary + "\r\nend", {beforeBoundary, "end"}},
        LineCase{"LoneCrAtTheEndOfARead", beforeBoundary + "\rz\n", {beforeBoundary + "z"}},
        LineCase{"Byte26StartingARead",
                 beforeBoundary + "\n\x1a"
                                  "z\n",
                 {beforeBoundary}},
        LineCase{"CrsAnd26sInLaterLines",
                 "a\r\nb\rc\nd\x1a"
                 "e\r\nf\r\n",
                 {"a", "bc", "d", "f"}},
        LineCase{"Byte26InsideALineOfTheNextRead",
                 beforeBoundary + "\nab\x1a"
                                  "c\r\nd",
                 {beforeBoundary, "ab", "d"}},
        LineCase{"Byte26StartingAReadInsideALine",
                 std::string(readSize, 'w') + "\x1az\nq",
                 {std::string(readSize, 'w'), "q"}},
        LineCase{"SkippedRestAcrossReads", "a\x1a" + longLine + "\nb", {"a", "b"}},
        LineCase{"RepeatedLines", times(40, "09:05:07\r\n") + times(3, "09:05:08\r\n") + "x\n",
                 rowsOf({{40, "09:05:07"}, {3, "09:05:08"}, {1, "x"}})},
        LineCase{"RepeatedEmptyLines", times(100, "\n") + times(50, "\r\n") + "a",
                 rowsOf({{150, ""}, {1, "a"}})},
        LineCase{"RepeatedLongLines", times(30, std::string(100, 'q') + "\r\n"),
                 rowsOf({{30, std::string(100, 'q')}})},
        LineCase{"RepeatedLinesWithALoneCr", times(30, "a\rb\n"), rowsOf({{30, "ab"}})},
        LineCase{"RepeatedLinesWithA26Inside",
                 times(30, "ab\x1a"
                           "cd\r\n"),
                 rowsOf({{30, "ab"}})},
        LineCase{"A26AfterRepeatedLinesEndsTheText",
                 times(30, "a\r\n") + "\x1a"
                                      "a\r\n",
                 rowsOf({{30, "a"}})},
        LineCase{"RepeatedLinesWithoutTheLastEnding", times(30, "abc\n") + "abc",
                 rowsOf({{31, "abc"}})},
        LineCase{"RepeatedLinesAcrossReads", repeatsAcrossReads,
                 rowsOf({{70'000, "0:00:00"}, {70'000, "0:00:01"}, {3, "0:00:02"}})}),
    titleOf<LineCase>);

// Megabytes of short lines of CR LF and LF endings with lone CRs, blank lines, now and then a
// line of hundreds of bytes and, in some cases, bytes 26: the rows the line rules give, across
// reads and the rows' marks; and a store that fills up takes the rows that fit.
struct RandomText {
    const char* title;
    unsigned seed;
    int in26; // one byte in so many is a 26, 0 for none
    std::size_t maxRows;
};

void PrintTo(const RandomText& c, std::ostream* os) {
    *os << c.title;
}

class RandomTextTest : public testing::TestWithParam<RandomText> {};

TEST_P(RandomTextTest, GivesTheRowsOfTheLineRules) {
    const RandomText& c = GetParam();
    std::mt19937 engine(c.seed);
    const auto random = [&engine] { return static_cast<unsigned>(engine()); };
    std::string bytes;
    while (bytes.size() < 3 * readSize) {
        const unsigned length = random() % 50 == 0 ? 300 + random() % 700 : random() % 12;
        for (unsigned i = 0; i < length; ++i) {
            const unsigned pick = random() % 40;
            bytes += c.in26 != 0 && random() % static_cast<unsigned>(c.in26) == 0 ? '\x1a'
                     : pick == 0                                                  ? '\r'
                                 : static_cast<char>('0' + pick % 10);
        }
        bytes += random() % 3 == 0 ? "\n" : "\r\n";
    }
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "random.log", bytes);
    std::vector<std::string> expected = testsupport::lineRulesModel(bytes);
    platform::RowStore rows(c.maxRows);
    const std::string message = readMessage("random.log", rows);
    if (expected.size() > c.maxRows) {
        EXPECT_EQ(message, "Unable to insert a line") << c.title;
        expected.resize(c.maxRows);
    } else {
        EXPECT_EQ(message, "read") << c.title;
    }
    ASSERT_EQ(rows.size(), expected.size()) << c.title;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(rows.row(i), expected[i]) << c.title << ", row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RandomTextTest,
                         testing::Values(RandomText{"Plain", 1, 0, unlimited},
                                         RandomText{"Rare26", 2, 5000, unlimited},
                                         RandomText{"Frequent26", 3, 60, unlimited},
                                         RandomText{"FullAfterSomeRows", 4, 0, 123'457}),
                         titleOf<RandomText>);

// What the stream hands over: a part of a row, or (again > 0) the row just handed that many
// times more.
struct Part {
    std::string bytes;
    bool ends;
    std::size_t again = 0;
    bool operator==(const Part&) const = default;
};

void PrintTo(const Part& p, std::ostream* os) {
    *os << testing::PrintToString(p.bytes) << (p.ends ? " ends" : "");
    if (p.again != 0) {
        *os << " again " << p.again;
    }
}

// The parts of the rows of a file as the stream hands them over, and how the text ended.
std::pair<std::vector<Part>, platform::TextEnd> partsOf(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<Part> parts;
    const platform::TextEnd end = platform::readTextRowParts(
        fd,
        [&](std::string_view bytes, bool ends) {
            parts.push_back({std::string(bytes), ends});
        },
        [&](std::string_view row, std::size_t times) {
            EXPECT_NE(times, 0u);
            EXPECT_TRUE(!parts.empty() && parts.back().ends && parts.back().bytes == row)
                << "a count for another row than the one just handed, in one part";
            parts.push_back({std::string(row), true, times});
        });
    ::close(fd);
    return {parts, end};
}

// The rows of the parts, each repeated row as often as it stands.
std::vector<std::string> rowsOf(const std::vector<Part>& parts) {
    std::vector<std::string> rows;
    std::string row;
    for (const Part& part : parts) {
        if (part.again != 0) {
            rows.insert(rows.end(), part.again, part.bytes);
            continue;
        }
        row += part.bytes;
        if (part.ends) {
            rows.push_back(row);
            row.clear();
        }
    }
    EXPECT_EQ(row, "") << "a part left without its row's end";
    return rows;
}

// The stream that the report reads: its parts joined and its counts of repeats are the rows.
TEST_P(LineRulesTest, TheStreamHandsTheSameRowsInParts) {
    const LineCase& c = GetParam();
    testsupport::TempDir dir;
    writeBytes(dir / "in.log", c.bytes);
    EXPECT_EQ(rowsOf(partsOf(dir / "in.log").first), c.rows) << c.title;
}

TEST(ReaderStream, HandsTheRepeatsOfAWholeRowAsACount) {
    testsupport::TempDir dir;
    std::string bytes;
    for (const char* line : {"0:00:00\r\n", "0:00:01\r\n", "0:00:02\n"}) {
        for (int i = 0; i < 18; ++i) {
            bytes += line;
        }
    }
    bytes += "a\rb\na\rb\n0:00:02\n0:00:02\n";
    writeBytes(dir / "in.log", bytes);
    EXPECT_EQ(partsOf(dir / "in.log").first, (std::vector<Part>{{"0:00:00", true},
                                                                {"0:00:00", true, 17},
                                                                {"0:00:01", true},
                                                                {"0:00:01", true, 17},
                                                                {"0:00:02", true},
                                                                {"0:00:02", true, 17},
                                                                {"a", false},
                                                                {"b", true},
                                                                {"a", false},
                                                                {"b", true},
                                                                {"0:00:02", true},
                                                                {"0:00:02", true}}));
}

// Megabytes of lines that each stand up to forty times in a row, as a second's text does at
// the highest rate, among them lone CRs, blank lines, long lines and bytes 26 (none first on a
// line): the rows of the line rules, across reads.
TEST(ReaderStream, RepeatedLinesGiveTheRowsOfTheLineRules) {
    for (const unsigned seed : {1U, 2U, 3U}) {
        std::mt19937 engine(seed);
        const auto random = [&engine] { return static_cast<unsigned>(engine()); };
        std::string bytes;
        while (bytes.size() < 3 * readSize) {
            const unsigned length = random() % 30 == 0 ? 17 + random() % 300 : random() % 12;
            std::string line;
            for (unsigned i = 0; i < length; ++i) {
                const unsigned pick = random() % 200;
                // A 26 first on a line would end the text there.
                line += pick == 0            ? '\r'
                        : pick == 1 && i > 0 ? '\x1a'
                                             : static_cast<char>('0' + pick % 10);
            }
            line += random() % 3 == 0 ? "\n" : "\r\n";
            for (unsigned n = 1 + random() % 40; n > 0; --n) {
                bytes += line;
            }
        }
        testsupport::TempDir dir;
        writeBytes(dir / "in.log", bytes);
        const std::vector<Part> parts = partsOf(dir / "in.log").first;
        const std::vector<std::string> rows = rowsOf(parts);
        const std::vector<std::string> expected = testsupport::lineRulesModel(bytes);
        ASSERT_EQ(rows.size(), expected.size()) << "seed " << seed;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i], expected[i]) << "seed " << seed << ", row " << i;
        }
        const auto counted = std::ranges::count_if(parts, [](const Part& p) { return p.again; });
        EXPECT_GT(counted, 1000) << "seed " << seed << ": repeats not handed as counts";
    }
}

TEST(ReaderStream, HandsARowWithoutACrAsOnePartAndACrSplitsIt) {
    testsupport::TempDir dir;
    writeBytes(dir / "in.log", "09:05:07\r\nAB\rCD\n\rE");
    const auto [parts, end] = partsOf(dir / "in.log");
    EXPECT_EQ(parts,
              (std::vector<Part>{
                  {"09:05:07", true}, {"AB", false}, {"CD", true}, {"E", false}, {"", true}}));
    EXPECT_EQ(end, platform::TextEnd::endOfFile);
}

TEST(ReaderStream, TellsWhenAByte26EndedTheText) {
    testsupport::TempDir dir;
    writeBytes(dir / "early.log", "a\r\n\x1a"
                                  "b\r\n");
    writeBytes(dir / "inside.log", "a\x1a"
                                   "b\r\nc");
    EXPECT_EQ(partsOf(dir / "early.log").second, platform::TextEnd::endOfTextByte);
    EXPECT_EQ(partsOf(dir / "inside.log").second, platform::TextEnd::endOfFile);
}

TEST(ReaderStream, AFailedReadThrowsTheSystemsError) {
    testsupport::TempDir dir;
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    try {
        platform::readTextRowParts(
            fd, [](std::string_view, bool) {}, [](std::string_view, std::size_t) {});
        ADD_FAILURE() << "a folder was read";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EISDIR);
    }
    ::close(fd);
}

TEST(ReaderTest, RowsAccumulateAcrossReadings) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "1\r\n2\r\n");
    platform::RowStore rows(unlimited);
    platform::readTextRows("a.log", rows);
    platform::readTextRows((dir / "a.log").string(), rows);
    EXPECT_EQ(rowsOf(rows), (std::vector<std::string>{"1", "2", "1", "2"}));
}

struct ErrorCase {
    const char* title;
    void (*prepare)(const testsupport::TempCurrentDir&);
    void (*restrict)(); // in the reading process, before it reads
    std::string name;
    std::string message;
};

class ReadErrorTest : public testing::TestWithParam<ErrorCase> {};

void noFreeDescriptor();

// The reading runs in a child, where limits and identities leave the test runner alone; it
// gives back the message and the rows after it.
TEST_P(ReadErrorTest, NamesTheCauseAndKeepsTheRows) {
    const ErrorCase& c = GetParam();
#if defined(RADIOMETEOR_SANITIZED)
    if (c.restrict == noFreeDescriptor) {
        GTEST_SKIP() << "the sanitizers read /proc to check types, which needs a free descriptor";
    }
#endif
    testsupport::TempCurrentDir dir;
    c.prepare(dir);
    const std::string result = inChild([&c] {
        c.restrict();
        platform::RowStore rows(unlimited);
        rows.extend("before");
        rows.endRow();
        std::string text = readMessage(c.name, rows);
        for (const std::string& row : rowsOf(rows)) {
            text += "|" + row;
        }
        return text;
    });
    EXPECT_EQ(result, c.message + "|before") << c.title << ": " << c.name;
}

void nothing(const testsupport::TempCurrentDir&) {}
void folderD(const testsupport::TempCurrentDir& dir) {
    fs::create_directory(dir / "d");
}
void fileF(const testsupport::TempCurrentDir& dir) {
    writeBytes(dir / "f", "x\n");
}
void secretFile(const testsupport::TempCurrentDir& dir) {
    writeBytes(dir / "f", "x\n");
    fs::permissions(dir / "f", fs::perms::none);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
}

void unrestricted() {}
// Every descriptor the process may have is taken.
void noFreeDescriptor() {
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    const rlimit limit{rlim_t(lowestFree), rlim_t(lowestFree)};
    ::setrlimit(RLIMIT_NOFILE, &limit);
}
// Root reads every file whatever its mode.
void asNobody() {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        throw std::runtime_error("cannot become nobody");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ReadErrorTest,
    testing::Values(
        ErrorCase{"MissingFile", nothing, unrestricted, "absent.log", "File not found"},
        ErrorCase{"MissingFileInAFolder", folderD, unrestricted, "d/absent.log", "File not found"},
        ErrorCase{"MissingFileByFullPath", nothing, unrestricted, "/nonexistent-radiometeor.log",
                  "File not found"},
        ErrorCase{"MissingFolder", nothing, unrestricted, "nowhere/a.log", "Invalid filename"},
        ErrorCase{"MissingFolders", nothing, unrestricted, "no/where/a.log", "Invalid filename"},
        ErrorCase{"FileAsAFolder", fileF, unrestricted, "f/a.log", "Invalid filename"},
        ErrorCase{"TooManyOpenFiles", fileF, noFreeDescriptor, "f", "Too many open files"},
        ErrorCase{"AccessDenied", secretFile, asNobody, "f", "File access denied"},
        ErrorCase{"FolderChosen", folderD, unrestricted, "d", "Is a directory"},
        ErrorCase{"NameTooLong", nothing, unrestricted, std::string(300, 'n'),
                  "I/O error " + std::to_string(ENAMETOOLONG)}),
    titleOf<ErrorCase>);

// An appender holds the file locked while it writes; the reading is refused meanwhile, as
// another program holding the file open for writing refuses it.
TEST(ReaderTest, AFileHeldForAnAppendIsAnOtherError) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "held.log", "x\r\n");
    const int appender = ::open("held.log", O_WRONLY | O_APPEND);
    ASSERT_EQ(::flock(appender, LOCK_EX | LOCK_NB), 0);
    platform::RowStore rows(unlimited);
    EXPECT_EQ(readMessage("held.log", rows), "I/O error " + std::to_string(EWOULDBLOCK));
    ::close(appender);
    EXPECT_EQ(readMessage("held.log", rows), "read");
    EXPECT_EQ(rowsOf(rows), std::vector<std::string>{"x"});
}

TEST(ReaderTest, AFullListTakesTheRowsBeforeAndRefusesTheRest) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "1\r\n2\r\n3\r\n");
    platform::RowStore rows(2);
    EXPECT_EQ(readMessage("a.log", rows), "Unable to insert a line");
    EXPECT_EQ(rowsOf(rows), (std::vector<std::string>{"1", "2"}));
}

// A file larger than memory (a sparse one of zeros, without a line end) is one row that cannot
// be had under a limit set in a child; the begun row is dropped and the next reading starts a
// row of its own.
TEST(ReaderTest, ARowBeyondMemoryIsRefusedAndDropped) {
#if defined(RADIOMETEOR_SANITIZED)
    GTEST_SKIP() << "address-space limits and the sanitizer's shadow memory do not mix";
#endif
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "after\n");
    writeBytes(dir / "zeros", "");
    fs::resize_file(dir / "zeros", std::uintmax_t(1) << 30);
    const std::string result = inChild([] {
        platform::RowStore rows(unlimited);
        rows.extend("before");
        rows.endRow();
        const rlimit limit{rlim_t(512) << 20, rlim_t(512) << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        std::string text = readMessage("zeros", rows);
        text += "|" + readMessage("a.log", rows);
        for (const std::string& row : rowsOf(rows)) {
            text += "|" + row;
        }
        return text;
    });
    EXPECT_EQ(result, "Unable to insert a line|read|before|after");
}

TEST(ReaderTest, TheFileIsClosedOnEveryPath) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "1\r\n2\r\n");
    fs::create_directory(dir / "d");
    const std::size_t before = openDescriptors();
    platform::RowStore rows(1);
    EXPECT_EQ(readMessage("a.log", rows), "Unable to insert a line");
    EXPECT_EQ(readMessage("d", rows), "Is a directory");
    EXPECT_EQ(readMessage("absent.log", rows), "File not found");
    EXPECT_EQ(openDescriptors(), before);
    platform::RowStore more(unlimited);
    EXPECT_EQ(readMessage("a.log", more), "read");
    EXPECT_EQ(openDescriptors(), before);
    platform::appendToFile("a.log", "3\r\n");
    EXPECT_EQ(readBytes(dir / "a.log"), "1\r\n2\r\n3\r\n");
}

} // namespace
