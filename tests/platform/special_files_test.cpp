// SPDX-License-Identifier: MIT
// Named pipes, devices, sockets, folders and links where a file should be, made for real, met
// by the append of the logs, the viewer's reader and the settings file. None may wait for a
// writer or a reader, read without end or loop; each says what stands there, opens nothing
// else and leaves it as it was. The tests' timeout catches a wait.

#include "platform/errors.h"
#include "platform/file_append.h"
#include "platform/profile_file.h"
#include "platform/text_file_reader.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::SpecialFile;

std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

template <typename Call> std::string messageOf(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

class SpecialFileTest : public testing::TestWithParam<SpecialFile> {
protected:
    void SetUp() override {
        testsupport::makeSpecialFile(GetParam(), dir / name);
        before = testsupport::whatStandsAt(dir / name);
        descriptors = openDescriptors();
    }
    void TearDown() override {
        EXPECT_EQ(testsupport::whatStandsAt(dir / name), before) << "left as it was";
        EXPECT_EQ(openDescriptors(), descriptors) << "nothing left open";
    }

    const testsupport::TempCurrentDir dir;
    const std::string name = "Log2024_3_5.vx.log";
    std::string before;
    std::size_t descriptors = 0;
};

// A link to a missing file: an append would create the file elsewhere, and it used to try the
// open and the exclusive creation in turn for ever.
TEST_P(SpecialFileTest, TheAppendSaysWhatStandsThereAndWritesNothing) {
    const char* refusal = testsupport::refusalOf(GetParam());
    EXPECT_EQ(messageOf([&] { platform::appendToFile(name, "12:34:56\r\n"); }),
              std::string(refusal != nullptr ? "Cannot open file" : "Cannot create file") + " \"" +
                  platform::fullPath(name) + "\". " +
                  (refusal != nullptr ? refusal : "Is a symbolic link to a missing file"));
}

TEST_P(SpecialFileTest, TheViewersReaderSaysWhatStandsThereAndKeepsTheRows) {
    platform::RowStore rows(std::size_t(-1));
    rows.extend("before");
    rows.endRow();
    const char* refusal = testsupport::refusalOf(GetParam());
    EXPECT_EQ(messageOf([&] { platform::readTextRows(name, rows); }),
              refusal != nullptr ? refusal : "File not found");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.row(0), "before");
}

// As the settings file: named by its full path, so that it is looked for here.
TEST_P(SpecialFileTest, TheSettingsFileIsRefusedOrMissingAndReadsGiveTheDefault) {
    const char* refusal = testsupport::refusalOf(GetParam());
    const std::string path = (dir / name).string();
    const platform::ProfileFile settings{"radiometeor", path};
    if (refusal == nullptr) {
        EXPECT_FALSE(platform::profileFileExists(settings));
    } else {
        EXPECT_EQ(messageOf([&] { platform::profileFileExists(settings); }),
                  "Cannot read file \"" + path + "\". " + refusal);
        EXPECT_EQ(messageOf([&] { platform::writeProfileString(settings, "obs", "alt", "1"); }),
                  "Unable to write to " + path);
    }
    EXPECT_EQ(platform::readProfileString(settings, "obs", "alt", "<default>"), "<default>");
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfAFile, SpecialFileTest,
                         testing::ValuesIn(testsupport::allSpecialFiles),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

} // namespace
