/*
 * Checks how UTF-16 command-line text becomes UTF-8: a table covers single strings, and separate
 * tests cover a null pointer, the length limit and whole command lines. Text that is not valid
 * UTF-16 gives an empty string as a whole, and in an argument list it keeps its place as an empty
 * entry.
 */
#include "support/TestSupport.h"

#include "runner/Utf8Conversion.h"

#include <optional>
#include <string>
#include <vector>

using tinctoria::runner::argumentsAsUtf8;
using tinctoria::runner::maxArgumentLength;
using tinctoria::runner::toUtf8;

namespace {

struct ToUtf8Row {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::u16string input;
    std::string expected;
};

class TestUtf8Conversion : public ::testing::TestWithParam<ToUtf8Row> {};

TEST_P(TestUtf8Conversion, convertsOrGivesEmptyText)
{
    EXPECT_EQ(toUtf8(GetParam().input.c_str()), GetParam().expected);
}

// The lone surrogates are the two halves of the valid pair: U+1F3A8 is 0xD83C followed by 0xDFA8.
INSTANTIATE_TEST_SUITE_P(
    Table, TestUtf8Conversion,
    ::testing::Values(ToUtf8Row{"ascii", u"--verbose", "--verbose"},
                      ToUtf8Row{"polish", u"Zażółć gęślą jaźń",
                                "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144"},
                      ToUtf8Row{"surrogatePair", u"\U0001F3A8", "\xF0\x9F\x8E\xA8"},
                      ToUtf8Row{"loneHighSurrogate", std::u16string{u'a', char16_t(0xD83C), u'b'}, ""},
                      ToUtf8Row{"loneLowSurrogate", std::u16string{char16_t(0xDFA8)}, ""}, ToUtf8Row{"empty", u"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestUtf8ConversionRules, noTextGivesEmptyText) { EXPECT_EQ(toUtf8(nullptr), ""); }

TEST(TestUtf8ConversionRules, readsAtMostTheLimit)
{
    const std::u16string longText(maxArgumentLength + 10, u'x');
    EXPECT_EQ(toUtf8(longText.c_str()), std::string(maxArgumentLength, 'x'));

    // The limit cuts a pair in two: what was read is not valid UTF-16.
    std::u16string cutPair(maxArgumentLength - 1, u'x');
    // This half is the last unit within the limit, and the next one falls just outside it.
    cutPair.push_back(char16_t(0xD83C));
    cutPair.push_back(char16_t(0xDFA8));
    EXPECT_EQ(toUtf8(cutPair.c_str()), "");
}

TEST(TestUtf8ConversionRules, argumentsSkipTheProgramAndKeepTheirCountAndOrder)
{
    const std::vector<std::u16string> commandLine{u"C:\\Program Files\\Tinctoria\\tinctoria_desk.exe", u"--open",
                                                  std::u16string{char16_t(0xD800)}, u"Łódź"};
    // The d is written as \x64 because a hex escape takes in every hex digit after it: \xB3d would
    // be read as one number.
    const std::vector<std::string> expected{"--open", "", "\xC5\x81\xC3\xB3\x64\xC5\xBA"};
    EXPECT_EQ(argumentsAsUtf8(commandLine), expected);
}

TEST(TestUtf8ConversionRules, emptyOrUnsplittableCommandLineGivesEmptyList)
{
    // nullopt is the command line that could not be split; the list with the program alone has
    // nothing left once that is skipped.
    EXPECT_TRUE(argumentsAsUtf8(std::nullopt).empty());
    EXPECT_TRUE(argumentsAsUtf8(std::vector<std::u16string>{}).empty());
    EXPECT_TRUE(argumentsAsUtf8(std::vector<std::u16string>{u"tinctoria_desk"}).empty());
}

} // namespace
