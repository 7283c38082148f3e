#include "platform/row_store.h"

#include "platform/errors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One-byte ends run past their range after 255 bytes, as four-byte ends do after 4 GiB.
using SmallStore = platform::BasicRowStore<std::uint8_t>;

struct WrapCase {
    const char* title;
    std::vector<std::size_t> lengths;
};

class RowStoreWrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(RowStoreWrapTest, RowsStayWholePastTheRangeOfTheirEnds) {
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

// Rows run on across the blocks their ends are kept in, and rows ended in one call keep the
// ends they were given.
TEST(RowStoreTest, RowsEndedTogetherRunOnAcrossBlocksOfEnds) {
    platform::RowStore rows(std::size_t(-1));
    std::string bytes;
    std::vector<std::uint32_t> ends;
    constexpr std::uint32_t count = 3 * 65536 + 5;
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes += static_cast<char>('a' + i % 26);
        bytes.append(i % 3, 'x');
        ends.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
    rows.extend(bytes + "open", ends);
    rows.dropOpenRow();
    ASSERT_EQ(rows.size(), count);
    for (const std::uint32_t i : {0u, 1u, 65535u, 65536u, 65537u, 2u * 65536u, count - 1}) {
        EXPECT_EQ(rows.row(i), static_cast<char>('a' + i % 26) + std::string(i % 3, 'x'))
            << "row " << i;
    }
    rows.extend("last");
    rows.endRow();
    EXPECT_EQ(rows.row(count), "last") << "the open row was dropped";
}

} // namespace
