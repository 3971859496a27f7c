#include "platform/command_line.hpp"

#include <gtest/gtest.h>

namespace corvalen::platform {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    const char* text;
    Words words;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheWindowsRules) {
    EXPECT_EQ(splitCommandLine(GetParam().text), GetParam().words) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLine,
    ::testing::Values(
        SplitCase{"xxxx  -r 3 song.spc", {"xxxx", "-r", "3", "song.spc"}},
        SplitCase{"xxxx  -8-x -r 0 song.spc", {"xxxx", "-8-x", "-r", "0", "song.spc"}},
        SplitCase{"xxxx  -q -x -r 2 song.spc", {"xxxx", "-q", "-x", "-r", "2", "song.spc"}},
        SplitCase{"xxxx ", {"xxxx"}}, SplitCase{"", {}}, SplitCase{"   \t ", {}},
        SplitCase{"xxxx  -r 3 \"my song.spc\"", {"xxxx", "-r", "3", "my song.spc"}},
        SplitCase{"xxxx a\\\\b c\\d", {"xxxx", "a\\\\b", "c\\d"}},
        SplitCase{"xxxx a\\\"b", {"xxxx", "a\"b"}},
        SplitCase{"xxxx a\\\\\"b c\"", {"xxxx", "a\\b c"}},
        SplitCase{"xxxx \"a\"\"b\"", {"xxxx", "a\"b"}}, SplitCase{"xxxx \"\"", {"xxxx", ""}},
        SplitCase{"\"C:\\Program Files\\x.exe\" -r", {"C:\\Program Files\\x.exe", "-r"}},
        SplitCase{"c:\\dir\\\"x\" y", {"c:\\dir\\x", "y"}}));

class QuoteArgument : public ::testing::TestWithParam<std::string> {};

TEST_P(QuoteArgument, SurvivesTheSplitUnchanged) {
    const std::string& argument = GetParam();
    const Words words = splitCommandLine("xxxx " + quoteArgument(argument));
    EXPECT_EQ(words, (Words{"xxxx", argument}));
}

INSTANTIATE_TEST_SUITE_P(AwkwardArguments, QuoteArgument,
                         ::testing::Values("song.spc", "my song.spc", "", " ", "tab\there",
                                           "say \"hi\".spc", "\"", "back\\slash", "end\\",
                                           "end with blank\\", "\\\\server\\share\\a b.spc",
                                           "a\\\"b", "-8.spc", "ソング é.spc", "a;$(b)`c`"));

TEST(QuoteArgumentTest, LeavesPlainNamesBare) {
    EXPECT_EQ(quoteArgument("song.spc"), "song.spc");
    EXPECT_EQ(quoteArgument("a;b&c|d"), "a;b&c|d");
    EXPECT_EQ(quoteArgument("my song.spc"), "\"my song.spc\"");
}

}  // namespace
}  // namespace corvalen::platform
