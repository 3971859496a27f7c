// The front end's command line as a table: which words open the window on a song, which print
// usage or the version, and which are refused, with what each prints and its exit status.

#include "window/program_arguments.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalen::testing {
namespace {

using window::ProgramRequest;
using Action = ProgramRequest::Action;

// Runs lists of words through parseProgramArguments, then hands the resulting request to
// answerWithoutWindow and checks the status and the two output streams. A Case holds one command
// line with the action, song and refusal expected of it. An empty status means the window should
// open, while a number is the exit status of a run that ends without one. A second table checks
// withoutToolkitOptions, which filters the words before they are judged.
struct Case {
    const char* what;
    std::vector<std::string> words;
    Action action;
    std::optional<std::string> song;
    const char* refusal;  // what the error output must say; "" when nothing is refused
};

// The rows fix an order of precedence: a refusal beats help, help beats version, and all of them
// beat opening a song. After "--" each word is a song whatever its first character, so "-b" in the
// last row is refused as a second song and not as an unknown option.
const Case kCases[] = {
    {"no words", {}, Action::OpenWindow, std::nullopt, ""},
    {"a song", {"song.spc"}, Action::OpenWindow, "song.spc", ""},
    {"a song in a folder", {"../music/a b.spc"}, Action::OpenWindow, "../music/a b.spc", ""},
    {"bytes that are not UTF-8", {"caf\xe9.spc"}, Action::OpenWindow, "caf\xe9.spc", ""},
    {"help", {"--help"}, Action::ShowUsage, std::nullopt, ""},
    {"help beside a song", {"song.spc", "--help"}, Action::ShowUsage, std::nullopt, ""},
    {"version", {"--version"}, Action::ShowVersion, std::nullopt, ""},
    {"help wins over version", {"--version", "--help"}, Action::ShowUsage, std::nullopt, ""},
    {"a dashed song after --", {"--", "--x.spc"}, Action::OpenWindow, "--x.spc", ""},
    {"help after -- is a song", {"--", "--help"}, Action::OpenWindow, "--help", ""},
    {"a lone dash after --", {"--", "-"}, Action::OpenWindow, "-", ""},
    {"-- alone", {"--"}, Action::OpenWindow, std::nullopt, ""},
    {"a dashed song before --",
     {"--x.spc"},
     Action::Refuse,
     std::nullopt,
     R"(unknown option "--x.spc")"},
    {"a short option", {"-h"}, Action::Refuse, std::nullopt, R"(unknown option "-h")"},
    {"a lone dash", {"-"}, Action::Refuse, std::nullopt, R"(unknown option "-")"},
    {"help misspelt", {"--hlep"}, Action::Refuse, std::nullopt, R"(unknown option "--hlep")"},
    {"unknown beside help",
     {"--help", "--bogus"},
     Action::Refuse,
     std::nullopt,
     R"(unknown option "--bogus")"},
    {"two songs",
     {"a.spc", "b.spc"},
     Action::Refuse,
     std::nullopt,
     R"(one song can be named, not also "b.spc")"},
    {"two songs after --",
     {"--", "a.spc", "-b"},
     Action::Refuse,
     std::nullopt,
     R"(one song can be named, not also "-b")"},
};

TEST(ProgramArguments, EachCommandLineAsksForWhatItSays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const ProgramRequest request = window::parseProgramArguments(c.words);
        EXPECT_EQ(request.action, c.action);
        // No song and an empty name are different values here. Help beside a song must also drop
        // the song, so that row expects nullopt.
        EXPECT_EQ(request.song, c.song);
        std::ostringstream out;
        std::ostringstream errors;
        const std::optional<int> status = window::answerWithoutWindow(request, out, errors);
        switch (c.action) {
            case Action::OpenWindow:
                EXPECT_EQ(status, std::nullopt);
                // Joining the streams checks in one step that neither was written to.
                EXPECT_EQ(out.str() + errors.str(), "");
                break;
            case Action::ShowUsage:
                EXPECT_EQ(status, 0);
                EXPECT_NE(out.str().find("Usage: corvalen [SONG]"), std::string::npos);
                EXPECT_NE(out.str().find("--version"), std::string::npos);
                EXPECT_EQ(errors.str(), "");
                break;
            case Action::ShowVersion:
                EXPECT_EQ(status, 0);
                // The version line is compared whole, newline included, while the usage text is
                // searched for fragments so its wording can grow.
                EXPECT_EQ(out.str(), std::string("corvalen ") + CORVALEN_VERSION + "\n");
                EXPECT_EQ(errors.str(), "");
                break;
            case Action::Refuse:
                // Status 2 sets a refused command line apart from the 0 of help and version. The
                // message goes to the error stream alone, leaving normal output empty.
                EXPECT_EQ(status, 2);
                EXPECT_EQ(out.str(), "");
                EXPECT_NE(errors.str().find(c.refusal), std::string::npos) << errors.str();
                EXPECT_NE(errors.str().find("corvalen --help"), std::string::npos);
                break;
        }
    }
}

// The toolkit's own options are left out before the command line is judged, with their values,
// in each of the forms the toolkit takes; the rest stays as it was, and after "--" all does.
TEST(ProgramArguments, TheToolkitsOptionsAreLeftOutBeforeJudging) {
    // In the second row "--style" takes "fusion" with it, "-style=windows" carries its own value,
    // and "--reverse" and "-sync" take none, so "a.spc" survives. In the first row "--bogus"
    // stays, to be refused later by the parser.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> kept;
    } cases[] = {
        {{"-platform", "offscreen", "--bogus", "song.spc"}, {"--bogus", "song.spc"}},
        {{"--style", "fusion", "-style=windows", "--reverse", "-sync", "a.spc"}, {"a.spc"}},
        {{"-display", ":3", "-geometry", "10x10", "-qwindowtitle", "T"}, {}},
        {{"--help", "-x", "-"}, {"--help", "-x", "-"}},
        {{"--", "-platform", "x.spc"}, {"--", "-platform", "x.spc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(window::withoutToolkitOptions(c.words), c.kept);
}

}  // namespace
}  // namespace corvalen::testing
