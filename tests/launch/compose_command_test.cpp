#include <gtest/gtest.h>

#include <ostream>

#include "fake_form.hpp"
#include "launch/player_launch.hpp"

namespace corvalen::launch {
namespace {

struct ComposeCase {
    const char* what;
    const char* eightBit;
    const char* buffer;
    const char* adsr;
    const char* stereo;
    const char* frequency;
    const char* file;
    const char* expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ComposeCase& c, std::ostream* out) { *out << c.what; }

class ComposeCommand : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeCommand, JoinsFragmentsWithoutAddingBlanks) {
    const ComposeCase& c = GetParam();
    testing::FakeForm form;
    form.labels = {c.eightBit, c.buffer, c.adsr, c.stereo, c.frequency, ""};
    form.selection = c.file;
    EXPECT_EQ(composeCommand(form), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComposeCommand,
    ::testing::Values(ComposeCase{"44100 Hz, boxes cleared", "", "", "", "", " -r 3 ", "song.spc",
                                  "xxxx  -r 3 song.spc"},
                      ComposeCase{"buffering and envelopes off at 22500", "", " -q ", "-x", "",
                                  " -r 2 ", "song.spc", "xxxx  -q -x -r 2 song.spc"},
                      ComposeCase{"8-bit and envelopes off at 8000", " -8", "", "-x", "", " -r 0 ",
                                  "song.spc", "xxxx  -8-x -r 0 song.spc"},
                      ComposeCase{"every box the rules allow", " -8", " -q ", "-x", "", " -r 1 ",
                                  "a.zst", "xxxx  -8 -q -x -r 1 a.zst"},
                      ComposeCase{"stereo", "", "", "", " -z ", " -r 3 ", "b.zs3",
                                  "xxxx  -z  -r 3 b.zs3"},
                      ComposeCase{"no file selected", "", "", "", "", " -r 2 ", "", "xxxx  -r 2 "},
                      ComposeCase{"nothing at all", "", "", "", "", "", "", "xxxx "},
                      ComposeCase{"a name with blanks arrives as one word", "", "", "", "",
                                  " -r 3 ", "my song.spc", "xxxx  -r 3 \"my song.spc\""},
                      ComposeCase{"a name with a quote", "", "", "", "", " -r 2 ", "say \"hi\".spc",
                                  "xxxx  -r 2 \"say \\\"hi\\\".spc\""},
                      ComposeCase{"shell characters are plain text", "", "", "", "", " -r 2 ",
                                  "a;$(b)`c`.spc", "xxxx  -r 2 a;$(b)`c`.spc"}));

}  // namespace
}  // namespace corvalen::launch
