// A song name that stands for something that is no file to read, on a POSIX system: a named
// pipe, whose open would wait for a writer, and devices that never end.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "child_process.hpp"
#include "player_process.hpp"
#include "temp_folder.hpp"

namespace corvalen::spcplay {
namespace {

// A song name may stand for something that is no file to read: the player must refuse it at
// once, not wait in the open for a writer to a named pipe or read a device without end. Asked
// for the tags, as above, so that no display is needed.
TEST(Player, RefusesWhatIsNotARegularFileAtOnce) {
    corvalen::testing::TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe.spc").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.spc");
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"pipe.spc", "it is a named pipe (FIFO), not a regular file"},
        {"folder.spc", "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        corvalen::testing::ChildProcess player({.argv = {"spcplay.exe", "--info", c.name},
                                                .program = testing::playerPath(),
                                                .folder = folder.path(),
                                                .env = {{"SPCPLAY_NO_DIALOG", "1"}},
                                                .errors = corvalen::testing::Output::Capture});
        // Generous: only a player that waits in the open misses it.
        EXPECT_EQ(player.waitFor(std::chrono::seconds(10)), 1) << "the player hangs";
        EXPECT_EQ(player.errorOutput(),
                  "spcplay: cannot read '" + c.name + "': " + c.reason + "\n");
    }
}

// A name reaches the error output with its control characters as escapes: a terminal would
// obey them (retitle its window, change colour, overwrite the line).
TEST(Player, NamesInErrorsNeverCarryControlCharactersToTheTerminal) {
    const std::string name = "evil\x1B]0;PWNED\x07\x1B[31mred\r\u202E.spc";
    const testing::RunResult run = testing::runPlayer({"--info", name});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errorOutput.find("evil\\x1B]0;PWNED\\x07\\x1B[31mred\\r\\u202E.spc"),
              std::string::npos)
        << run.errorOutput;
    for (const char control : {'\x1B', '\x07', '\r'})
        EXPECT_EQ(run.errorOutput.find(control), std::string::npos) << run.errorOutput;
}

}  // namespace
}  // namespace corvalen::spcplay
