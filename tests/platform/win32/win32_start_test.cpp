// Starting a program on the real CreateProcessW: the command line reaches the program exactly
// as composed, the program is found as Windows finds a bare name, and it starts hidden.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expect_platform_error.hpp"
#include "platform/command_line.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"
#include "player_copies.hpp"
#include "temp_folder.hpp"
#include "unused_user_interface.hpp"

namespace corvalen::testing::win32 {
namespace {

using Words = std::vector<std::string>;

// Replaces the search path for one test and puts the old one back.
class SearchPath {
  public:
    explicit SearchPath(const std::string& value) {
        const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
        saved_.resize(size);
        saved_.resize(GetEnvironmentVariableW(L"PATH", saved_.data(), size));
        SetEnvironmentVariableW(L"PATH", corvalen::win32::toWide(value).c_str());
    }
    ~SearchPath() { SetEnvironmentVariableW(L"PATH", saved_.c_str()); }
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

  private:
    std::wstring saved_;
};

class Win32Start : public ::testing::Test {
  protected:
    std::unique_ptr<platform::Platform> platform =
        platform::makeSystemPlatform(testing::unusedUserInterface());
};

TEST_F(Win32Start, CommandLineArrivesExactlyAsComposed) {
    struct Case {
        std::string command;
        Words arguments;  // as the player's C run time splits them
    };
    const Case cases[] = {
        {"xxxx  -r 3 song.spc", {"xxxx", "-r", "3", "song.spc"}},
        {"xxxx  -q -x -r 2 song.spc", {"xxxx", "-q", "-x", "-r", "2", "song.spc"}},
        {"xxxx  -8-x -r 0 song.spc", {"xxxx", "-8-x", "-r", "0", "song.spc"}},
        {"xxxx ", {"xxxx"}},
        {"xxxx  -r 3 \"my song.spc\"", {"xxxx", "-r", "3", "my song.spc"}},
        {"xxxx  -r 3 \"S\u00fc\u00df \u66f2 \u0394.spc\"",
         {"xxxx", "-r", "3", "S\u00fc\u00df \u66f2 \u0394.spc"}},
        {"xxxx  -r 3 a;b$c`d&e|f.spc", {"xxxx", "-r", "3", "a;b$c`d&e|f.spc"}},
        {"xxxx  -r 3 " + platform::quoteArgument("say \"hi\" \\ now\\"),
         {"xxxx", "-r", "3", "say \"hi\" \\ now\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TempFolder folder;
        RunningCopy copy = startCopy(*platform, folder.path(), "xxxx.exe", c.command);
        ASSERT_TRUE(copy.record.ready);
        EXPECT_EQ(copy.record.commandLine, c.command);
        EXPECT_EQ(copy.record.arguments, c.arguments);
        // Our splitter, which the Linux backend starts programs with, agrees with Windows'.
        EXPECT_EQ(platform::splitCommandLine(c.command), c.arguments);
        EXPECT_EQ(copy.record.currentDirectory, folder.path());
        EXPECT_EQ(copy.record.showState, std::to_string(platform::SW_HIDE));
    }
}

TEST_F(Win32Start, ProgramIsLookedUpInTheCurrentFolderFirstThenOnTheSearchPath) {
    struct Case {
        const char* what;
        Words inCurrent;  // copies of the stand-in in the current folder
        Words onPath;     // and in a folder on the search path
        Words folders;    // folders made in the current folder
        std::string expected;
    };
    const Case cases[] = {
        {"current folder before the search path",
         {"xxxx.exe"},
         {"xxxx.exe"},
         {},
         "current\\xxxx.exe"},
        {"search path when the current folder has none", {}, {"xxxx.exe"}, {}, "path\\xxxx.exe"},
        {"a name without extension is the .exe, never a bare file",
         {"xxxx"},
         {"xxxx.exe"},
         {},
         "path\\xxxx.exe"},
        {"a folder of that name is no program", {"xxxx.exe"}, {}, {"xxxx"}, "current\\xxxx.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string current = folder.makeFolder("current");
        const std::string onPath = folder.makeFolder("path");
        for (const auto& name : c.inCurrent) {
            platform->copyFile(standInPlayer(*platform), current + "\\" + name);
        }
        for (const auto& name : c.onPath) {
            platform->copyFile(standInPlayer(*platform), onPath + "\\" + name);
        }
        for (const auto& name : c.folders) folder.makeFolder("current\\" + name);
        SearchPath path(onPath);
        platform->setCurrentDirectory(current);

        StartedProgram started(platform->startProgram("xxxx  -r 3 song.spc", platform::SW_HIDE));
        EXPECT_EQ(started.imagePath(), folder / c.expected);
    }
}

// A Stop is owed to a starting player only while it runs, so the platform must tell a running
// program from one that has ended.
TEST_F(Win32Start, AStartedProgramCountsAsRunningUntilItEnds) {
    TempFolder folder;
    RunningCopy copy = startCopy(*platform, folder.path(), "xxxx.exe", "xxxx  -r 3 song.spc");
    ASSERT_TRUE(copy.record.ready);
    const std::int64_t task = copy.program->processId();
    EXPECT_TRUE(platform->programIsRunning(task));
    Sleep(30);
    EXPECT_TRUE(platform->programIsRunning(task));

    const platform::WindowHandle window = platform->FindWindowA(nullptr, "xxxx");
    ASSERT_NE(window, 0u);
    ASSERT_NE(platform->PostMessageA(window, platform::WM_CLOSE, 0, 0), 0);
    ASSERT_TRUE(copy.program->waitForExit());
    EXPECT_FALSE(platform->programIsRunning(task));
    EXPECT_FALSE(platform->programIsRunning(0));
    EXPECT_FALSE(platform->programIsRunning(-1));
}

TEST_F(Win32Start, FailureNamesTheProgram) {
    TempFolder folder;
    SearchPath path(folder.makeFolder("empty"));
    platform->setCurrentDirectory(folder.path());
    struct Case {
        std::string command;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"xxxx  -r 3 song.spc", "xxxx",
         "no such program in the current folder or on the search path"},
        {"\"\"  -r 3 song.spc", "\"\"  -r 3 song.spc", "the command names no program"},
        {"   ", "   ", "the command names no program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        expectPlatformError([&] { platform->startProgram(c.command, platform::SW_HIDE); },
                            "Could not start the player", c.path, c.reason);
    }

    // A file that is found but is no program: Windows' own reason, with the full path, and
    // the path put where Windows' sentence has a place for the file name.
    writeFile(folder / "xxxx.exe", "not a program");
    const std::string reason = expectPlatformError(
        [&] { platform->startProgram("xxxx  -r 3 song.spc", platform::SW_HIDE); },
        "Could not start the player", folder / "xxxx.exe");
    EXPECT_EQ(reason.find('%'), std::string::npos) << reason;
    EXPECT_NE(reason.find(folder / "xxxx.exe"), std::string::npos) << reason;
}

}  // namespace
}  // namespace corvalen::testing::win32
