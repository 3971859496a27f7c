// The command lines the front end composes (already split into words as the player
// receives them), the glued forms, and lines the player must refuse.

#include "options.hpp"

#include <gtest/gtest.h>

#include "player_error.hpp"
#include "words.hpp"

namespace corvalen::spcplay {
namespace {

using corvalen::testing::splitOnBlanks;

struct AcceptedLine {
    std::vector<std::string> words;
    bool eightBit, largeBuffer, noEnvelopes, stereo;
    int rate;
    std::string file;
};

TEST(Options, ReadsEveryFormTheFrontEndSends) {
    const AcceptedLine lines[] = {
        {splitOnBlanks(" -r 3 song.spc"), false, false, false, false, 44100, "song.spc"},
        {splitOnBlanks(" -q -x -r 2 song.spc"), false, true, true, false, 22050, "song.spc"},
        {splitOnBlanks(" -8-x -r 0 song.spc"), true, false, true, false, 8000, "song.spc"},
        {splitOnBlanks(" -8 -q -x -r 1 song.spc"), true, true, true, false, 11025, "song.spc"},
        {splitOnBlanks(" -q -x -z  -r 3 a.zst"), false, true, true, true, 44100, "a.zst"},
        {splitOnBlanks(" -z  -r 1 a.zs1"), false, false, false, true, 11025, "a.zs1"},
        {splitOnBlanks(" -8 -q  -r 2 song.spc"), true, true, false, false, 22050, "song.spc"},
        {splitOnBlanks("song.spc"), false, false, false, false, 32000, "song.spc"},
        {splitOnBlanks("song.spc -r 2 -z"), false, false, false, true, 22050, "song.spc"},
        {splitOnBlanks("-8qxz song.spc"), true, true, true, true, 32000, "song.spc"},
        {{"-r", "2", "my song.spc"}, false, false, false, false, 22050, "my song.spc"},
        // Not made only of options: a file name, even though it begins with a dash.
        {splitOnBlanks("-r 2 -xsong.spc"), false, false, false, false, 22050, "-xsong.spc"},
        {splitOnBlanks("-r 2 -y"), false, false, false, false, 22050, "-y"},
        {splitOnBlanks("-r 2 -8--x"), false, false, false, false, 22050, "-8--x"},
        // Nor is a word with two dashes that is none of the long options: the front end
        // passes the song's name as it is.
        {splitOnBlanks("--x.spc"), false, false, false, false, 32000, "--x.spc"},
        {{"-8", "-r", "1", "--my song.spc"}, true, false, false, false, 11025, "--my song.spc"},
        {splitOnBlanks("-z ---"), false, false, false, true, 32000, "---"},
        // "--" ends the options: every word after it is taken as it is.
        {splitOnBlanks("-r 2 -- -8"), false, false, false, false, 22050, "-8"},
        {splitOnBlanks("-- --help"), false, false, false, false, 32000, "--help"},
        {splitOnBlanks("-- -r"), false, false, false, false, 32000, "-r"},
        {splitOnBlanks("-- --"), false, false, false, false, 32000, "--"},
        {splitOnBlanks("-8 -- song.spc"), true, false, false, false, 32000, "song.spc"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line.words));
        Options o = parseOptions(line.words);
        EXPECT_EQ(o.eightBit, line.eightBit);
        EXPECT_EQ(o.largeBuffer, line.largeBuffer);
        EXPECT_EQ(o.noEnvelopes, line.noEnvelopes);
        EXPECT_EQ(o.stereo, line.stereo);
        EXPECT_EQ(o.sampleRate, line.rate);
        EXPECT_EQ(o.file, line.file);
        EXPECT_FALSE(o.wavPath);
        EXPECT_FALSE(o.help);
    }
}

TEST(Options, ReadsTheOptionsForUseWithoutTheFrontEnd) {
    Options o = parseOptions(splitOnBlanks("--wav out.wav --seconds 2.5 -r 1 song.spc"));
    EXPECT_EQ(o.wavPath, "out.wav");
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.sampleRate, 11025);
    EXPECT_TRUE(parseOptions(splitOnBlanks("--info song.spc")).info);
    EXPECT_TRUE(parseOptions(splitOnBlanks("--help")).help);
}

TEST(Options, RefusesLinesItCannotFollow) {
    const struct {
        std::vector<std::string> words;
        std::string expected;
    } lines[] = {
        {splitOnBlanks(" -r 2 "), "no song given"},
        {splitOnBlanks(""), "no song given"},
        {splitOnBlanks(" -q -x"), "no song given"},
        {splitOnBlanks("-r 2 --"), "no song given"},
        {splitOnBlanks("song.spc -r"), "-r needs"},
        {splitOnBlanks("-r song.spc"), "not 'song.spc'"},
        {splitOnBlanks("-r 9 song.spc"), "not '9'"},
        {splitOnBlanks("-r -1 song.spc"), "not '-1'"},
        {splitOnBlanks("-r 22 song.spc"), "not '22'"},
        {splitOnBlanks("-r 2 my song.spc"), "more than one song named ('my', 'song.spc')"},
        // A mistyped option is a name like any other.
        {splitOnBlanks("--loud song.spc"), "more than one song named ('--loud', 'song.spc')"},
        {splitOnBlanks("-- -8 song.spc"), "more than one song named ('-8', 'song.spc')"},
        {splitOnBlanks("song.spc --wav"), "--wav needs"},
        {splitOnBlanks("--wav o.wav --seconds 0 song.spc"), "--seconds takes"},
        {splitOnBlanks("--wav o.wav --seconds nan song.spc"), "--seconds takes"},
        {splitOnBlanks("--wav o.wav --seconds 1e9 song.spc"), "--seconds takes"},
        {splitOnBlanks("--seconds 3 song.spc"), "--seconds only goes with --wav"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line.words));
        try {
            parseOptions(line.words);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(line.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace corvalen::spcplay
