// SPDX-License-Identifier: MIT
#include "platform/decimal_text.h"

#include "platform/errors.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>

using platform::LocaleValues;

namespace {

LocaleValues comma() {
    LocaleValues v;
    v.decimalSeparator = ",";
    return v;
}

LocaleValues point() {
    return LocaleValues{};
}

struct WriteCase {
    double value;
    const char* commaText;
    const char* pointText;
};

class DecimalWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(DecimalWriteTest, Writes) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(platform::decimalText(c.value, comma()), c.commaText);
    EXPECT_EQ(platform::decimalText(c.value, point()), c.pointText);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecimalWriteTest,
    testing::Values(WriteCase{0.0, "0", "0"}, WriteCase{-0.0, "0", "0"},
                    WriteCase{0.15, "0,15", "0.15"}, WriteCase{0.00001, "1E-5", "1E-5"},
                    WriteCase{0.0001, "0,0001", "0.0001"}, WriteCase{55.0, "55", "55"},
                    WriteCase{55.5, "55,5", "55.5"}, WriteCase{-12.25, "-12,25", "-12.25"},
                    WriteCase{0.1 + 0.05, "0,15", "0.15"},
                    WriteCase{1.0 / 3, "0,333333333333333", "0.333333333333333"},
                    WriteCase{123456789012345.0, "123456789012345", "123456789012345"},
                    WriteCase{1e15, "1E15", "1E15"}, WriteCase{1.5e20, "1,5E20", "1.5E20"},
                    WriteCase{-2.5e-7, "-2,5E-7", "-2.5E-7"}, WriteCase{1e308, "1E308", "1E308"},
                    WriteCase{999999999999999.9, "1E15", "1E15"},
                    WriteCase{9.999999999999999e-5, "0,0001", "0.0001"}));

struct ReadCase {
    const char* text;
    bool commaLocale;
    double value;
};

class DecimalReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(DecimalReadTest, Reads) {
    const ReadCase& c = GetParam();
    EXPECT_DOUBLE_EQ(platform::parseDecimal(c.text, c.commaLocale ? comma() : point()), c.value)
        << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Valid, DecimalReadTest,
    testing::Values(ReadCase{"0,1", true, 0.1}, ReadCase{"0.1", false, 0.1},
                    ReadCase{"  55,75  ", true, 55.75}, ReadCase{"-3", true, -3.0},
                    ReadCase{"+3", false, 3.0}, ReadCase{"1E-5", false, 1e-5},
                    ReadCase{"1e5", true, 1e5}, ReadCase{"2,5e+3", true, 2500.0},
                    ReadCase{",5", true, 0.5}, ReadCase{"5,", true, 5.0},
                    ReadCase{"0350", true, 350.0}, ReadCase{"1e308", false, 1e308},
                    ReadCase{"1e-400", false, 0.0},
                    ReadCase{"00000000000000000000000000000000000000001", false, 1.0}));

struct RejectCase {
    const char* text;
    bool commaLocale;
};

class DecimalRejectTest : public testing::TestWithParam<RejectCase> {};

TEST_P(DecimalRejectTest, FailsWithTheWholeText) {
    const RejectCase& c = GetParam();
    try {
        platform::parseDecimal(c.text, c.commaLocale ? comma() : point());
        FAIL() << "accepted '" << c.text << "'";
    } catch (const platform::ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + std::string(c.text) + "' is not a valid floating point value");
    }
}

INSTANTIATE_TEST_SUITE_P(Invalid, DecimalRejectTest,
                         testing::Values(RejectCase{"0.1", true}, RejectCase{"0,1", false},
                                         RejectCase{"", true}, RejectCase{"   ", true},
                                         RejectCase{",", true}, RejectCase{"-", true},
                                         RejectCase{"1e", true}, RejectCase{"1e+", true},
                                         RejectCase{"1 2", true}, RejectCase{"1,2,3", true},
                                         RejectCase{"1e400", false}, RejectCase{"inf", false},
                                         RejectCase{"nan", false}, RejectCase{"0x10", false},
                                         RejectCase{"$10", false}, RejectCase{"1.5.", false},
                                         RejectCase{"12,5 m", true}, RejectCase{"1d5", false}));

TEST(DecimalTextTest, WritesWhatItReadsBack) {
    for (const double v : {0.15, 55.5, -0.05, 5.1, 12345.678, 1e-5, 3.25e17}) {
        EXPECT_DOUBLE_EQ(platform::parseDecimal(platform::decimalText(v, comma()), comma()), v);
    }
}

// A control character of the refused text is shown escaped, so that the message cannot drive a
// terminal.
TEST(DecimalText, ARefusedControlCharacterIsShownEscaped) {
    for (const auto& [text, shown] :
         {std::pair<const char*, const char*>{"\t1", "\\x091"}, {"1\x1b[2J", "1\\x1b[2J"}}) {
        try {
            platform::parseDecimal(text, point());
            ADD_FAILURE() << "accepted " << shown;
        } catch (const platform::ConversionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(shown) + "' is not a valid floating point value");
        }
    }
}

} // namespace
