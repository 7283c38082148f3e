// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include "support/child_process.h"
#include "support/fault_causes.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// The error number of the system_error that the action throws; 0 when it throws none.
template <typename Action> int errorOf(Action action) {
    try {
        action();
    } catch (const std::system_error& e) {
        return e.code().value();
    }
    return 0;
}

// A process number that no process has now: a child's, once it has ended and been reaped.
pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Last modified that many seconds ago.
void age(const fs::path& path, long seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

enum class Kind { File, Folder, Link, OtherUsersFile };

struct StaleCase {
    const char* what;
    std::string (*name)(pid_t dead); // beside "observ.inf"
    Kind kind;
    long ageSeconds;
    bool removed;
};

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.what;
}

constexpr long old = platform::staleTemporarySeconds + 60;
constexpr long fresh = platform::staleTemporarySeconds - 60;

std::string ours(pid_t pid) {
    return ".observ.inf." + std::to_string(pid) + "-0123456789abcdef.tmp";
}

const StaleCase staleCases[] = {
    {"ours, its process gone, old", ours, Kind::File, old, true},
    {"ours, its process gone, fresh", ours, Kind::File, fresh, false},
    {"ours, its process running", [](pid_t) { return ours(::getpid()); }, Kind::File, old, false},
    {"the last release's settings temporary",
     [](pid_t pid) { return "observ.inf." + std::to_string(pid) + "-3.tmp"; }, Kind::File, old,
     true},
    {"the last release's report temporary",
     [](pid_t pid) { return ".observ.inf.tmp-" + std::to_string(pid); }, Kind::File, old, true},
    {"a folder of that name", ours, Kind::Folder, old, false},
    {"a link of that name", ours, Kind::Link, old, false},
    {"another user's file", ours, Kind::OtherUsersFile, old, false},
    {"fifteen hex digits",
     [](pid_t pid) { return ".observ.inf." + std::to_string(pid) + "-0123456789abcde.tmp"; },
     Kind::File, old, false},
    {"capital hex digits",
     [](pid_t pid) { return ".observ.inf." + std::to_string(pid) + "-0123456789ABCDEF.tmp"; },
     Kind::File, old, false},
    {"another file's temporary",
     [](pid_t pid) { return ".observ.ini." + std::to_string(pid) + "-0123456789abcdef.tmp"; },
     Kind::File, old, false},
    {"something after the pattern", [](pid_t pid) { return ours(pid) + "~"; }, Kind::File, old,
     false},
};

class StaleTemporaryTest : public testing::TestWithParam<StaleCase> {};

TEST_P(StaleTemporaryTest, IsRemovedOnlyWhenProvablyLeftByAKilledWrite) {
    const StaleCase& c = GetParam();
    if (c.kind == Kind::OtherUsersFile && !testsupport::canBeOtherUser()) {
        return;
    }
    const testsupport::TempDir dir;
    const std::string name = c.name(deadProcess());
    const fs::path stale = dir / name;
    switch (c.kind) {
    case Kind::File:
    case Kind::OtherUsersFile:
        writeBytes(stale, "half a save");
        if (c.kind == Kind::OtherUsersFile) {
            testsupport::giveToOtherUser(stale);
        }
        break;
    case Kind::Folder:
        fs::create_directory(stale);
        break;
    case Kind::Link:
        fs::create_symlink("observ.inf", stale);
        break;
    }
    age(stale, c.ageSeconds);
    platform::replaceFile((dir / "observ.inf").string(), "new");
    EXPECT_EQ(readBytes(dir / "observ.inf"), "new") << c.what;
    std::vector<std::string> expected{"observ.inf"};
    if (!c.removed) {
        expected.push_back(name);
    }
    std::ranges::sort(expected);
    EXPECT_EQ(namesIn(dir.path()), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Names, StaleTemporaryTest, testing::ValuesIn(staleCases));

TEST(FileReplacementTest, SeveralArePreparedBeforeAnyChanges) {
    const testsupport::TempDir dir;
    writeBytes(dir / "a.TXT", "old a");
    std::vector<platform::FileReplacement> prepared;
    prepared.emplace_back((dir / "a.TXT").string(), "new a");
    prepared.emplace_back((dir / "b.csv").string(), "new b");
    EXPECT_EQ(readBytes(dir / "a.TXT"), "old a");
    EXPECT_FALSE(fs::exists(dir / "b.csv"));
    EXPECT_EQ(namesIn(dir.path()).size(), 3u) << "the old file and two temporaries";
    for (platform::FileReplacement& replacement : prepared) {
        replacement.commit();
    }
    EXPECT_EQ(readBytes(dir / "a.TXT"), "new a");
    EXPECT_EQ(readBytes(dir / "b.csv"), "new b");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.TXT", "b.csv"}));
}

TEST(FileReplacementTest, OneNeverCommittedLeavesNothing) {
    const testsupport::TempDir dir;
    writeBytes(dir / "a.TXT", "old a");
    { const platform::FileReplacement dropped((dir / "a.TXT").string(), "new a"); }
    EXPECT_EQ(readBytes(dir / "a.TXT"), "old a");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.TXT"});
}

// Run as root, which may give a file to anyone: a new inode with the old one's owner and mode.
TEST(FileReplacementTest, KeepsTheModeOwnerAndGroup) {
    if (!testsupport::canBeOtherUser()) {
        return;
    }
    const testsupport::TempDir dir;
    writeBytes(dir / "observ.inf", "old");
    testsupport::giveToOtherUser(dir / "observ.inf");
    fs::permissions(dir / "observ.inf", fs::perms(0640));
    const ino_t before = statusOf(dir / "observ.inf").st_ino;
    platform::replaceFile((dir / "observ.inf").string(), "new");
    const struct stat after = statusOf(dir / "observ.inf");
    EXPECT_EQ(readBytes(dir / "observ.inf"), "new");
    EXPECT_NE(after.st_ino, before) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, testsupport::otherUser);
    EXPECT_EQ(after.st_gid, testsupport::otherGroup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST(FileReplacementTest, AFileWithTwoNamesIsWrittenInPlace) {
    const testsupport::TempDir dir;
    writeBytes(dir / "observ.inf", "an old text longer than the new one");
    fs::create_hard_link(dir / "observ.inf", dir / "copy.inf");
    const ino_t before = statusOf(dir / "observ.inf").st_ino;
    platform::replaceFile((dir / "observ.inf").string(), "new");
    EXPECT_EQ(statusOf(dir / "observ.inf").st_ino, before);
    EXPECT_EQ(readBytes(dir / "copy.inf"), "new");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"copy.inf", "observ.inf"}));
}

// The user may write the file but cannot give a new one its group: the old inode takes the
// content, so the group stays.
TEST(FileReplacementTest, AGroupTheUserCannotGiveIsKeptByWritingInPlace) {
    if (!testsupport::canBeOtherUser()) {
        return;
    }
    const testsupport::TempDir dir;
    testsupport::giveToOtherUser(dir.path());
    writeBytes(dir / "observ.inf", "old");
    ASSERT_EQ(::chown((dir / "observ.inf").c_str(), testsupport::otherUser, 0), 0);
    fs::permissions(dir / "observ.inf", fs::perms(0664));
    const ino_t before = statusOf(dir / "observ.inf").st_ino;
    testsupport::ChildProcess program([&](testsupport::ChildProcess&) {
        const testsupport::AsOtherUser user;
        platform::replaceFile((dir / "observ.inf").string(), "new");
    });
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(readBytes(dir / "observ.inf"), "new");
    EXPECT_EQ(statusOf(dir / "observ.inf").st_ino, before);
    EXPECT_EQ(statusOf(dir / "observ.inf").st_gid, 0u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"observ.inf"});
}

// Written in place, a text that cannot fit is refused before the first byte changes.
TEST(FileReplacementTest, InPlaceAFileSizeLimitChangesNothing) {
    const testsupport::TempDir dir;
    writeBytes(dir / "observ.inf", "old");
    fs::create_hard_link(dir / "observ.inf", dir / "copy.inf");
    testsupport::ChildProcess program([&](testsupport::ChildProcess&) {
        testsupport::limitFileSize(100);
        EXPECT_EQ(errorOf([&] {
                      platform::replaceFile((dir / "observ.inf").string(), std::string(200, 'x'));
                  }),
                  EFBIG);
    });
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(readBytes(dir / "copy.inf"), "old");
}

TEST(FileReplacementTest, RefusesWhatIsNoFileToReplace) {
    const testsupport::TempDir dir;
    fs::create_directory(dir / "folder");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    EXPECT_EQ(errorOf([&] { platform::replaceFile((dir / "folder").string(), "x"); }), EISDIR);
    EXPECT_EQ(errorOf([&] { platform::replaceFile((dir / "loop-a").string(), "x"); }), ELOOP);
    EXPECT_EQ(errorOf([&] { platform::replaceFile((dir / "missing" / "x").string(), "x"); }),
              ENOENT);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder", "loop-a", "loop-b"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

// A relative link is read from its own folder, an absolute one as it is; a chain to its end.
TEST(FileReplacementTest, FollowsLinksToTheFileTheyName) {
    const testsupport::TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    writeBytes(dir / "b" / "real.inf", "old");
    fs::create_symlink("../b/real.inf", dir / "a" / "relative.inf");
    fs::create_symlink(dir / "a" / "relative.inf", dir / "absolute.inf");
    platform::replaceFile((dir / "absolute.inf").string(), "new");
    EXPECT_EQ(readBytes(dir / "b" / "real.inf"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "a" / "relative.inf"));
    EXPECT_TRUE(fs::is_symlink(dir / "absolute.inf"));
    EXPECT_EQ(namesIn(dir / "b"), std::vector<std::string>{"real.inf"});
}

} // namespace
