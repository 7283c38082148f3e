// SPDX-License-Identifier: MIT
#include "platform/integer_text.h"

#include "platform/errors.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

struct ReadCase {
    const char* text;
    std::int32_t value;
};

class IntegerReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IntegerReadTest, Reads) {
    EXPECT_EQ(platform::parseInteger(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Valid, IntegerReadTest,
    testing::Values(ReadCase{"0", 0}, ReadCase{"350", 350}, ReadCase{"0350", 350},
                    ReadCase{"   42", 42}, ReadCase{"+7", 7}, ReadCase{"-7", -7},
                    ReadCase{"2147483647", 2147483647}, ReadCase{"-2147483648", INT32_MIN},
                    ReadCase{"000000000000000000000001", 1}, ReadCase{"$0A", 10},
                    ReadCase{"0x0A", 10}, ReadCase{"0X0a", 10}, ReadCase{"x1F", 31},
                    ReadCase{"X1f", 31}, ReadCase{"$2580", 9600}, ReadCase{"$FFFFFFFF", -1},
                    ReadCase{"$80000000", INT32_MIN}, ReadCase{"-$10", -16},
                    ReadCase{"$000000000000FF", 255}, ReadCase{" -0x10", -16}));

class IntegerRejectTest : public testing::TestWithParam<const char*> {};

TEST_P(IntegerRejectTest, FailsWithTheWholeText) {
    const std::string text = GetParam();
    try {
        platform::parseInteger(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const platform::ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Invalid, IntegerRejectTest,
                         testing::Values("", " ", "+", "-", "12 ", "1 2", "12,5", "12.5", "abc",
                                         "2147483648", "-2147483649", "99999999999999999999999",
                                         "$", "0x", "$100000000", "$G", "0x-1", "--1", "+-1", "1e3",
                                         "9600 бод"));

TEST(IntegerWriteTest, WritesPlainDigits) {
    EXPECT_EQ(platform::integerText(0), "0");
    EXPECT_EQ(platform::integerText(350), "350");
    EXPECT_EQ(platform::integerText(-1), "-1");
    EXPECT_EQ(platform::integerText(INT32_MIN), "-2147483648");
}

// A control character of the refused text is shown escaped, so that the message cannot drive a
// terminal.
TEST(IntegerText, ARefusedControlCharacterIsShownEscaped) {
    for (const auto& [text, shown] :
         {std::pair<const char*, const char*>{"\t1", "\\x091"}, {"1\x1b[2J", "1\\x1b[2J"}}) {
        try {
            platform::parseInteger(text);
            ADD_FAILURE() << "accepted " << shown;
        } catch (const platform::ConversionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(shown) + "' is not a valid integer value");
        }
    }
}

} // namespace
