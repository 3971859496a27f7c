#include "platform/ascii_text.hpp"

#include <gtest/gtest.h>

namespace corvalen::platform {
namespace {

// Window titles and program names match as Windows matches them: ASCII letters in any case,
// every other byte exactly.
TEST(EqualIgnoringAsciiCase, FoldsOnlyTheAsciiLetters) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"xxxx.exe", "XXXX.EXE", true},
        {"xXxX", "XxXx", true},
        {"xxxx", "xxxxx", false},
        {"xxxx", "xxx", false},
        {"", "", true},
        {"@[`{", "@[`{", true},
        {"@", "`", false},
        {"[", "{", false},
        {"\xc3\xa9", "\xc3\x89", false},  // é and É in UTF-8: not ASCII, kept apart
        {"s\xc3\xbc\xc3\x9f", "S\xc3\xbc\xc3\x9f", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
        EXPECT_EQ(equalIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
    }
}

}  // namespace
}  // namespace corvalen::platform
