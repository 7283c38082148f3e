// SPDX-License-Identifier: MIT
#include "report/network/output_files.h"

#include "platform/atomic_file.h"
#include "report/report_errors.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <system_error>

using report::writeOutputFiles;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

std::string expectFailure(const std::string& folder, const std::vector<report::OutputFile>& files) {
    try {
        writeOutputFiles(folder, files);
    } catch (const report::ReportError& e) {
        return e.what();
    }
    ADD_FAILURE() << "the write did not fail";
    return {};
}

TEST(OutputFiles, ReplaceTheOldFilesWhole) {
    TempDir dir;
    writeBytes(dir / "a.TXT", "an old text that is longer than the new one");
    writeOutputFiles(dir.path().string(), {{"a.TXT", "new"}, {"b.csv", "x,y\n"}});
    EXPECT_EQ(readBytes(dir / "a.TXT"), "new");
    EXPECT_EQ(readBytes(dir / "b.csv"), "x,y\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.TXT", "b.csv"}))
        << "no temporary file stays";
}

TEST(OutputFiles, AMissingFolderLeavesNothing) {
    TempDir dir;
    const std::string missing = (dir / "missing").string();
    EXPECT_EQ(expectFailure(missing, {{"a.TXT", "new"}}),
              "cannot write \"" + missing + "/a.TXT\": No such file or directory");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// A file-size limit makes the second write fail half-way, as a full disk would.
TEST(OutputFiles, AFailedWriteLeavesEveryTargetAsItWas) {
    TempDir dir;
    writeBytes(dir / "a.TXT", "old a");
    writeBytes(dir / "b.png", "old b");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string message =
        expectFailure(dir.path().string(), {{"a.TXT", "new a"}, {"b.png", std::string(5000, 'b')}});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(message, "cannot write \"" + (dir / "b.png").string() + "\": File too large");
    EXPECT_EQ(readBytes(dir / "a.TXT"), "old a") << "nothing is renamed before all are written";
    EXPECT_EQ(readBytes(dir / "b.png"), "old b");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.TXT", "b.png"}));
}

// A folder where a file should go stops the write before anything is renamed.
TEST(OutputFiles, AFolderInPlaceOfATargetChangesNothing) {
    TempDir dir;
    writeBytes(dir / "a.TXT", "old a");
    std::filesystem::create_directory(dir / "b.csv");
    const std::string message =
        expectFailure(dir.path().string(), {{"a.TXT", "new a"}, {"b.csv", "new b"}});
    EXPECT_EQ(message, "cannot write \"" + (dir / "b.csv").string() + "\": Is a directory");
    EXPECT_EQ(readBytes(dir / "a.TXT"), "old a");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.TXT", "b.csv"}));
}

// The hook fails the second rename, as a vanished folder or a full disk would.
TEST(OutputFiles, AFailedRenameRemovesTheTemporaries) {
    TempDir dir;
    int commits = 0;
    platform::setBeforeReplaceHook([&commits] {
        if (++commits == 2) {
            throw std::system_error(EIO, std::generic_category(), "rename");
        }
    });
    const std::string message =
        expectFailure(dir.path().string(), {{"a.TXT", "new a"}, {"b.csv", "new b"}});
    platform::setBeforeReplaceHook({});
    EXPECT_EQ(message, "cannot write \"" + (dir / "b.csv").string() + "\": Input/output error");
    EXPECT_EQ(readBytes(dir / "a.TXT"), "new a") << "a file already renamed is whole";
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.TXT"}));
}

} // namespace
