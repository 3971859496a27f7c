// The real front end's command line: --help and --version answer on the standard output
// without a display and without a window; an unknown option is named on the error output
// with status 2, while the toolkit's own options (-platform ...) still reach the toolkit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.hpp"

namespace corvalen::testing {
namespace {

using namespace std::chrono_literals;

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs corvalen with `words` and no display at all.
ProgramRun runCorvalen(const std::vector<std::string>& words) {
    std::vector<std::string> argv{CORVALEN_PROGRAM};
    argv.insert(argv.end(), words.begin(), words.end());
    ChildProcess corvalen({.argv = argv,
                           .program = CORVALEN_PROGRAM,
                           .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                           .output = Output::Capture,
                           .errors = Output::Capture});
    // Far more than it takes: a program that opened its window instead would wait forever.
    const std::optional<int> status = corvalen.waitFor(60s);
    ProgramRun run{status.value_or(-1), corvalen.output(), corvalen.errorOutput()};
    if (!status) corvalen.stop();
    return run;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
    const ProgramRun help = runCorvalen({"--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_EQ(help.output.rfind("Usage: corvalen [SONG]", 0), 0u) << help.output;
    EXPECT_EQ(help.errors, "");

    const ProgramRun version = runCorvalen({"--version"});
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.output, std::string("corvalen ") + CORVALEN_VERSION + "\n");
    EXPECT_EQ(version.errors, "");
}

TEST(CommandLine, AnUnknownOptionIsNamedWithStatus2AfterTheToolkitTookItsOwn) {
    // "-platform offscreen" is the toolkit's: it is taken out, and only --bogus is refused.
    const ProgramRun run = runCorvalen({"-platform", "offscreen", "--bogus", "song.spc"});
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("unknown option \"--bogus\""), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("-platform"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("corvalen --help"), std::string::npos) << run.errors;
}

// Without a display the toolkit can't start: a command line it would refuse is refused before
// it starts, with the same words and status, and a name's control characters never reach the
// terminal.
TEST(CommandLine, ARefusalNeedsNoDisplayAndShowsControlCharactersAsEscapes) {
    const struct {
        std::vector<std::string> words;
        std::string said;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-style=fusion", "--reverse", "--bogus\x1B[31m"}, "unknown option \"--bogus\\x1B[31m\""},
        {{"a.spc", "b\r.spc"}, "only one song can be named, not also \"b\\r.spc\""},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runCorvalen(c.words);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\x1B'), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\r'), std::string::npos) << run.errors;
    }
}

}  // namespace
}  // namespace corvalen::testing
