// SPDX-License-Identifier: MIT
#include "platform/text_encoding.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using platform::TextEncoding;

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, TakesTheEncodingTheBytesAreIn) {
    const DecodeCase& c = GetParam();
    const platform::DecodedText decoded = platform::decodeText(c.bytes);
    EXPECT_EQ(decoded.text, c.text) << c.what;
    EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
    // What is read is written back as it was.
    EXPECT_EQ(platform::encodeText(decoded.text, decoded.encoding), c.bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeTest,
    testing::Values(
        DecodeCase{"empty", "", "", TextEncoding::Utf8},
        DecodeCase{"ASCII", "alt=5\r\n", "alt=5\r\n", TextEncoding::Utf8},
        DecodeCase{"UTF-8", "Москва 😀", "Москва 😀", TextEncoding::Utf8},
        DecodeCase{"the mark alone", "\xEF\xBB\xBF", "", TextEncoding::Utf8WithMark},
        DecodeCase{"the mark", "\xEF\xBB\xBF[obs]", "[obs]", TextEncoding::Utf8WithMark},
        DecodeCase{"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF",
                   TextEncoding::Utf8WithMark},
        DecodeCase{"Windows-1251", "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва", TextEncoding::Windows1251},
        DecodeCase{"Windows-1251 signs", "\xB9\xAB\xBB\x88\xA8", "№«»€Ё",
                   TextEncoding::Windows1251},
        DecodeCase{"overlong UTF-8", "\xC0\xAF", "АЇ", TextEncoding::Windows1251},
        DecodeCase{"a surrogate", "\xED\xA0\x80", "н\u00A0Ђ", TextEncoding::Windows1251},
        DecodeCase{"cut short", "\xD0", "Р", TextEncoding::Windows1251},
        // 0x98 is no character of Windows-1251.
        DecodeCase{"neither", "\xCC\x98", "\xCC\x98", TextEncoding::Utf8}));

struct EncodeCase {
    const char* what;
    std::string text;
    TextEncoding encoding;
    std::optional<std::string> bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.what;
}

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesTheBytesOrNothing) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(platform::encodeText(c.text, c.encoding), c.bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeTest,
    testing::Values(
        EncodeCase{"UTF-8", "Тверь", TextEncoding::Utf8, "Тверь"},
        EncodeCase{"the mark first", "Тверь", TextEncoding::Utf8WithMark, "\xEF\xBB\xBFТверь"},
        EncodeCase{"Windows-1251", "Тверь", TextEncoding::Windows1251, "\xD2\xE2\xE5\xF0\xFC"},
        EncodeCase{"a letter Windows-1251 lacks", "Zürich", TextEncoding::Windows1251,
                   std::nullopt},
        EncodeCase{"no UTF-8 into Windows-1251", "\xCC", TextEncoding::Windows1251, std::nullopt}));

TEST(Utf8Test, RefusesEveryMalformedSequence) {
    for (const char* bad : {"\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xBF\xBF", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "\xE2\x82", "a\xFF"}) {
        EXPECT_FALSE(platform::isUtf8(bad)) << testing::PrintToString(std::string(bad));
    }
    for (const char* good : {"", "a", "\xC2\x80", "\xE0\xA0\x80", "\xEF\xBF\xBF",
                             "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(platform::isUtf8(good)) << testing::PrintToString(std::string(good));
    }
}

} // namespace
