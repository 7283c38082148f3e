// SPDX-License-Identifier: MIT
#include "platform/row_store.h"

#include "platform/errors.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A mark every 4 rows or 255 bytes, where the program's store has one every 64 rows or 64 KiB.
using SmallStore = platform::BasicRowStore<4, 255>;

struct WrapCase {
    const char* title;
    std::vector<std::size_t> lengths;
};

class RowStoreWrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(RowStoreWrapTest, RowsStayWholeAcrossTheirMarks) {
    const WrapCase& c = GetParam();
    SmallStore rows(std::size_t(-1));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
        expected.emplace_back(c.lengths[i], static_cast<char>('a' + i % 26));
        rows.extend(expected.back());
        rows.endRow();
    }
    ASSERT_EQ(rows.size(), expected.size()) << c.title;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows.row(i), expected[i]) << c.title << ", row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, RowStoreWrapTest,
    testing::Values(WrapCase{"WithinTheRange", {0, 5, 250}},
                    WrapCase{"EndingExactlyAtTheRange", {200, 56, 0, 3}},
                    WrapCase{"ManySmallRowsAcross", std::vector<std::size_t>(300, 7)},
                    WrapCase{"OneRowLongerThanTwoRanges", {10, 600, 1, 0, 300}},
                    WrapCase{"EmptyRowsAcross", {255, 0, 0, 1, 0}}),
    [](const testing::TestParamInfo<WrapCase>& test) { return std::string(test.param.title); });

TEST(RowStoreTest, ADroppedOpenRowLeavesNoBytesBehind) {
    SmallStore rows(std::size_t(-1));
    rows.extend(std::string(300, 'x'));
    rows.endRow();
    rows.extend(std::string(500, 'y'));
    rows.dropOpenRow();
    rows.extend("z");
    rows.endRow();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.row(0), std::string(300, 'x'));
    EXPECT_EQ(rows.row(1), "z");
}

TEST(RowStoreTest, AFullStoreRefusesTheRow) {
    platform::RowStore rows(1);
    rows.extend("a");
    rows.endRow();
    rows.extend("b");
    EXPECT_THROW(rows.endRow(), platform::InsertError);
    rows.dropOpenRow();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.row(0), "a");
}

// Rows written in place by a reader run on from those before, and a reading refused for a full
// store keeps the rows before.
TEST(RowStoreTest, RowsTakenInPlaceRunOnFromThoseBefore) {
    SmallStore rows(std::size_t(-1));
    rows.extend("first");
    rows.endRow();
    rows.extend("op");
    std::vector<SmallStore::Mark> marks;
    std::string bytes;
    std::size_t lastRowEnd = 0;
    SmallStore::Mark mark = rows.lastMark();
    constexpr std::size_t count = 1000;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += (i == 0 ? "en" : "") + std::string(i % 300, 'x') + "\n";
        lastRowEnd = rows.bytes() + bytes.size();
        if (SmallStore::markDue(mark, rows.size() + i + 1, lastRowEnd)) {
            mark = {rows.size() + i + 1, lastRowEnd};
            marks.push_back(mark);
        }
    }
    bytes += "open";
    std::memcpy(rows.tail(bytes.size()), bytes.data(), bytes.size());
    rows.take(bytes.size(), count, lastRowEnd, marks);
    rows.dropOpenRow();
    ASSERT_EQ(rows.size(), count + 1);
    EXPECT_EQ(rows.row(0), "first");
    EXPECT_EQ(rows.row(1), "open");
    for (const std::size_t i : {2u, 3u, 4u, 5u, 299u, 300u, 301u, 999u}) {
        EXPECT_EQ(rows.row(i + 1), std::string(i % 300, 'x')) << "row " << i + 1;
    }
    rows.extend("last");
    rows.endRow();
    EXPECT_EQ(rows.row(count + 1), "last") << "the open row was dropped";
}

} // namespace
