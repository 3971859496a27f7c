// Messages broken into lines for the error box.

#include "text_wrap.hpp"

#include <gtest/gtest.h>

namespace corvalen::spcplay {
namespace {

struct WrapCase {
    const char* message;
    std::size_t width;
    const char* wrapped;
};

TEST(WrapForBox, BreaksAtBlanksKeepsLongWordsAndTheMessagesOwnBreaks) {
    const WrapCase cases[] = {
        {"short message", 60, "short message"},
        {"cannot play 'My Tone.spc': no sound output", 20,
         "cannot play 'My\nTone.spc': no sound\noutput"},
        {"exactly ten", 11, "exactly ten"},
        {"a /very/long/path/that/does/not/fit here", 10,
         "a\n/very/long/path/that/does/not/fit\nhere"},
        {"first line\n\nafter an empty line", 60, "first line\n\nafter an empty line"},
        {"  blanks   between  ", 60, "blanks between"},
        {"", 60, ""},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapForBox(c.message, c.width), c.wrapped) << c.message;
    }
}

}  // namespace
}  // namespace corvalen::spcplay
