#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <thread>

#include "fixture_record.hpp"
#include "platform/command_line.hpp"
#include "platform/platform.hpp"
#include "started_program_exit.hpp"
#include "temp_folder.hpp"
#include "unused_user_interface.hpp"

namespace corvalen::platform {
namespace {

using testing::TempFolder;

// The stand-in player records its arguments, then ends for want of a display.
class PosixStart : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        std::filesystem::copy_file(FIXTURE_PLAYER, folder / "xxxx.exe");
        platform->setCurrentDirectory(folder.path());
    }

    testing::FixtureRecord run(const std::string& command) {
        const auto pid = static_cast<pid_t>(platform->startProgram(command, SW_HIDE));
        EXPECT_EQ(testing::waitForStartedExit(pid), 3) << command;
        return testing::parseRecord(testing::readFile(folder / "xxxx.record"));
    }

    std::unique_ptr<Platform> platform = makeSystemPlatform(testing::unusedUserInterface());
    TempFolder folder;
};

class StartArguments : public PosixStart, public ::testing::WithParamInterface<std::string> {};

TEST_P(StartArguments, EachNameReachesThePlayerAsWrittenAndNothingElseRuns) {
    const std::string name = GetParam();
    const auto record = run("xxxx  -r 2 " + quoteArgument(name));
    EXPECT_EQ(record.arguments, (std::vector<std::string>{"xxxx", "-r", "2", name}));
    EXPECT_EQ(record.currentDirectory, std::filesystem::canonical(folder.path()).string());
    // Had any of these names gone through a shell, it would have made this file.
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

INSTANTIATE_TEST_SUITE_P(AwkwardNames, StartArguments,
                         ::testing::Values("song.spc", "my song.spc", "a;touch pwned;.spc",
                                           "$(touch pwned).spc", "`touch pwned`.spc",
                                           "say \"hi\" | touch pwned", "-8.spc", "ソング é.spc",
                                           "back\\slash.zst", "*.spc"));

TEST_F(PosixStart, TheComposedTextsArriveAsTheirWords) {
    EXPECT_EQ(run("xxxx  -8-x -r 0 song.spc").arguments,
              (std::vector<std::string>{"xxxx", "-8-x", "-r", "0", "song.spc"}));
    EXPECT_EQ(run("xxxx  -q -x -r 2 song.spc").arguments,
              (std::vector<std::string>{"xxxx", "-q", "-x", "-r", "2", "song.spc"}));
    EXPECT_EQ(run("xxxx  -r 2 ").arguments, (std::vector<std::string>{"xxxx", "-r", "2"}));
}

TEST_F(PosixStart, AProgramWordWithoutExtensionRunsTheExeNeverABareFile) {
    // A file named plain "xxxx" in the song's folder must never run in the player's place.
    testing::writeFile(folder / "xxxx", "#!/bin/sh\ntouch pwned\n", 0755);
    EXPECT_EQ(run("xxxx song.spc").arguments, (std::vector<std::string>{"xxxx", "song.spc"}));
    std::filesystem::remove(folder / "xxxx.exe");
    EXPECT_THROW(platform->startProgram("xxxx song.spc", SW_HIDE), PlatformError);
    // A word with an extension names its file as it stands.
    std::filesystem::copy_file(FIXTURE_PLAYER, folder / "xxxx.bin");
    EXPECT_EQ(run("xxxx.bin song.spc").arguments,
              (std::vector<std::string>{"xxxx.bin", "song.spc"}));
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST_F(PosixStart, APlayerThatEndsIsCollectedAtOnce) {
    // The stand-in ends by itself for want of a display; nothing else is asked of the platform.
    const auto pid = static_cast<pid_t>(platform->startProgram("xxxx song.spc", SW_HIDE));
    const std::string entry = "/proc/" + std::to_string(pid);
    EXPECT_TRUE(testing::waitFor([&] { return !std::filesystem::exists(entry); }))
        << "the ended player stays a zombie";
    EXPECT_EQ(testing::waitForStartedExit(pid), 3);
}

// A Stop is owed to a starting player only while it runs, so the platform must tell a running
// program from one that has ended, also after it was collected.
TEST_F(PosixStart, AStartedProgramCountsAsRunningUntilItEnds) {
    testing::writeFile(folder / "waiter.exe",
                       "#!/bin/sh\nwhile [ ! -e done ]; do sleep 0.01; done\n", 0755);
    const std::int64_t task = platform->startProgram("waiter", SW_HIDE);
    EXPECT_TRUE(platform->programIsRunning(task));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(platform->programIsRunning(task));

    testing::writeFile(folder / "done", "");
    EXPECT_TRUE(testing::waitFor([&] { return !platform->programIsRunning(task); }));
    EXPECT_EQ(testing::waitForStartedExit(static_cast<pid_t>(task)), 0);
    EXPECT_FALSE(platform->programIsRunning(task));
    // Numbers that name no single process (0 and -1 would reach whole groups) never run.
    EXPECT_FALSE(platform->programIsRunning(0));
    EXPECT_FALSE(platform->programIsRunning(-1));
}

// A program that has ended but whose collector has not yet been scheduled (a busy machine) is
// a zombie for a while. It has ended all the same: a Play pressed after Stop must not be put off
// for it, which had dropped that Play when a Stop followed.
TEST_F(PosixStart, AnEndedProgramNotYetCollectedHasEnded) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    const auto isZombie = [&] {
        const std::string stat = testing::readFile("/proc/" + std::to_string(child) + "/stat");
        const auto close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
    };
    EXPECT_TRUE(testing::waitFor(isZombie));
    EXPECT_FALSE(platform->programIsRunning(child));
    // Asking did not collect it: its status is still there for whoever waits for it.
    int status = -1;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
}

struct UnstartableCase {
    const char* what;
    const char* command;
    const char* path;
    const char* reason;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const UnstartableCase& c, std::ostream* out) { *out << c.what; }

class Unstartable : public PosixStart, public ::testing::WithParamInterface<UnstartableCase> {};

TEST_P(Unstartable, FailsAtOnceNamingTheProgramAndTheReason) {
    const UnstartableCase& c = GetParam();
    testing::writeFile(folder / "plain.exe", "just text", 0644);
    testing::writeFile(folder / "script.exe", "touch pwned\n", 0755);
    const std::string expectedPath =
        std::string(c.path).empty() ? ""
                                    : (std::filesystem::canonical(folder.path()) / c.path).string();
    try {
        platform->startProgram(c.command, SW_HIDE);
        ADD_FAILURE() << c.what << ": started";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.reason(), c.reason) << c.what;
        if (!expectedPath.empty()) {
            EXPECT_EQ(e.path(), expectedPath) << c.what;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Unstartable,
    ::testing::Values(
        UnstartableCase{"missing", "nosuchplayer song.spc", "",
                        "no such program in the current folder or on the search path"},
        UnstartableCase{"empty", "   ", "", "the command names no program"},
        UnstartableCase{"not executable", "plain song.spc", "plain.exe", "Permission denied"},
        UnstartableCase{"text without interpreter line", "script", "script.exe",
                        "Exec format error"}),
    [](const ::testing::TestParamInfo<UnstartableCase>& p) {
        std::string name = p.param.what;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

}  // namespace
}  // namespace corvalen::platform
