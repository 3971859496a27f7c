// Messages broken into lines for the message boxes of both programs.

#include "box_text.hpp"

#include <gtest/gtest.h>

namespace corvalen {
namespace {

struct WrapCase {
    const char* message;
    std::size_t width;
    const char* wrapped;
};

TEST(WrapForBox, BreaksAtBlanksAndInsideWordsTooLongForALine) {
    const WrapCase cases[] = {
        {"short message", 60, "short message"},
        {"cannot play 'My Tone.spc': no sound output", 20,
         "cannot play 'My\nTone.spc': no sound\noutput"},
        {"exactly ten", 11, "exactly ten"},
        // A path breaks after a folder separator, a word without one after a full line.
        {"a /very/long/path/that/does/not/fit here", 10,
         "a /very/\nlong/path/\nthat/does/\nnot/fit\nhere"},
        {"abcdefghijklmnopqrstuvwxy", 10, "abcdefghij\nklmnopqrst\nuvwxy"},
        // Characters are counted, not bytes: each of these is two or three bytes long.
        {"\u00fc\u00fc\u00fc\u00fc\u00fc\u66f2\u66f2\u66f2\u66f2\u66f2\u66f2", 5,
         "\u00fc\u00fc\u00fc\u00fc\u00fc\n\u66f2\u66f2\u66f2\u66f2\u66f2\n\u66f2"},
        {"first line\n\nafter an empty line", 60, "first line\n\nafter an empty line"},
        {"  blanks   between  ", 60, "blanks between"},
        {"", 60, ""},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapForBox(c.message, c.width), c.wrapped) << c.message;
    }
}

// Boxes that wrap at blanks themselves get only the long words broken, the rest untouched.
TEST(BreakLongWords, BreaksOnlyWordsLongerThanALine) {
    const WrapCase cases[] = {
        {"Cannot open the song \"C:\\Music\\a.spc\": gone.", 20,
         "Cannot open the song \"C:\\Music\\a.spc\": gone."},
        {"Cannot open \"C:\\Users\\someone\\Music\\deep\\deeper\\song.spc\": gone.", 20,
         "Cannot open \"C:\\Users\\someone\\\nMusic\\deep\\deeper\\\nsong.spc\": gone."},
        {"two  blanks\nand a break stay", 6, "two  blanks\nand a break stay"},
        {"x", 0, "x"},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(breakLongWords(c.message, c.width), c.wrapped) << c.message;
    }
}

}  // namespace
}  // namespace corvalen
