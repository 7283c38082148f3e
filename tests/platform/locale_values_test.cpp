// SPDX-License-Identifier: MIT
#include "platform/locale_values.h"

#include "support/environment.h"

#include <gtest/gtest.h>
#include <string>

using platform::LocaleValues;

namespace {

LocaleValues values(bool zero, bool twelve, bool before, std::string sep, std::string am,
                    std::string pm, std::string radix) {
    LocaleValues v;
    v.leadingZeroHour = zero;
    v.twelveHour = twelve;
    v.markerBeforeTime = before;
    v.timeSeparator = std::move(sep);
    v.amText = std::move(am);
    v.pmText = std::move(pm);
    v.decimalSeparator = std::move(radix);
    return v;
}

struct FormatCase {
    const char* what;
    const char* timeFormat;
    const char* ampmFormat;
    const char* am;
    const char* pm;
    const char* radix;
    LocaleValues expected;
};

class FormatMappingTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatMappingTest, MapsTheGlibcFormat) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(platform::localeValuesFromFormats(c.timeFormat, c.ampmFormat, c.am, c.pm, c.radix),
              c.expected)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatMappingTest,
    testing::Values(
        FormatCase{"nothing given", "", "", "", "", "", LocaleValues{}},
        FormatCase{"%T", "%T", "%I:%M:%S %p", "", "", ",",
                   values(true, false, false, ":", "am", "pm", ",")},
        FormatCase{"%r expands to the 12-hour format", "%r", "%I:%M:%S %p", "AM", "PM", ".",
                   values(true, true, false, ":", "AM", "PM", ".")},
        FormatCase{"%k without leading zero", "%k.%M.%S", "", "", "", ",",
                   values(false, false, false, ".", "am", "pm", ",")},
        FormatCase{"%l 12-hour without zero", "%l:%M:%S %p", "", "", "", "",
                   values(false, true, false, ":", "am", "pm", ".")},
        FormatCase{"flag - drops the zero", "%-H:%M:%S", "", "", "", ".",
                   values(false, false, false, ":", "am", "pm", ".")},
        FormatCase{"O modifier", "%OH:%OM:%OS", "", "", "", ".",
                   values(true, false, false, ":", "am", "pm", ".")},
        FormatCase{"a word between hour and minutes", "%H時%M分%S秒", "%p%I時%M分%S秒", "午前",
                   "午後", ".", values(true, false, true, ":", "午前", "午後", ".")},
        FormatCase{"two characters between", "%H시 %M분 %S초", "%p %I시 %M분 %S초", "오전", "오후",
                   ".", values(true, false, true, ":", "오전", "오후", ".")},
        FormatCase{"%p before in the 12-hour format", "%p %I:%M:%S", "", "", "", ".",
                   values(true, true, true, ":", "am", "pm", ".")},
        FormatCase{"first character of a long radix", "%T", "", "", "", "\xD9\xAB\xD9\xAB",
                   values(true, false, false, ":", "am", "pm", "\xD9\xAB")}));

struct NamedLocaleCase {
    const char* name;
    LocaleValues expected;
};

class GlibcLocaleTest : public testing::TestWithParam<NamedLocaleCase> {};

TEST_P(GlibcLocaleTest, ReadsTheInstalledLocale) {
    const NamedLocaleCase& c = GetParam();
    EXPECT_EQ(platform::readLocaleValues(c.name), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Installed, GlibcLocaleTest,
    testing::Values(
        NamedLocaleCase{"C", values(true, false, false, ":", "AM", "PM", ".")},
        NamedLocaleCase{"ru_RU.UTF-8", values(true, false, false, ":", "am", "pm", ",")},
        NamedLocaleCase{"de_DE.UTF-8", values(true, false, false, ":", "am", "pm", ",")},
        NamedLocaleCase{"en_US.UTF-8", values(true, true, false, ":", "AM", "PM", ".")},
        NamedLocaleCase{"ja_JP.UTF-8", values(true, false, true, ":", "午前", "午後", ".")}));

TEST(GlibcLocaleTest, AMissingLocaleIsAnError) {
    EXPECT_THROW(platform::readLocaleValues("xx_NOWHERE.UTF-8"), std::runtime_error);
}

struct UserLocaleCase {
    const char* name;
    const char* lcAll;
    const char* lang;
    LocaleValues expected;
};

class UserLocale : public testing::TestWithParam<UserLocaleCase> {};

TEST_P(UserLocale, IsTheEnvironmentsOrTheDefaultsWhenItIsNotInstalled) {
    const UserLocaleCase& c = GetParam();
    const testsupport::ScopedVariable lcAll("LC_ALL", c.lcAll);
    const testsupport::ScopedVariable lang("LANG", c.lang);
    const testsupport::ScopedVariable lcTime("LC_TIME", nullptr);
    const testsupport::ScopedVariable lcNumeric("LC_NUMERIC", nullptr);
    EXPECT_EQ(platform::userLocaleValues(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Environment, UserLocale,
    testing::Values(UserLocaleCase{"Installed", nullptr, "ru_RU.UTF-8",
                                   values(true, false, false, ":", "am", "pm", ",")},
                    UserLocaleCase{"LangNotInstalled", nullptr, "xx_NOWHERE.UTF-8", LocaleValues{}},
                    UserLocaleCase{"LcAllNotInstalled", "xx_NOWHERE.UTF-8", "ru_RU.UTF-8",
                                   LocaleValues{}},
                    UserLocaleCase{"Nothing", nullptr, nullptr,
                                   values(true, false, false, ":", "AM", "PM", ".")}),
    [](const testing::TestParamInfo<UserLocaleCase>& param) { return param.param.name; });

} // namespace
