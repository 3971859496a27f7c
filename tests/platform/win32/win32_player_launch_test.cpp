// Play and Stop of the launch control on the real Windows backend, with the stand-in player:
// what the user meets when the player runs, has gone, or was never the window's owner.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expect_platform_error.hpp"
#include "fake_form.hpp"
#include "forwarding_platform.hpp"
#include "launch/player_launch.hpp"
#include "long_folder.hpp"
#include "own_window.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"
#include "player_copies.hpp"
#include "spare_drive.hpp"
#include "temp_folder.hpp"

namespace corvalen::testing::win32 {
namespace {

using launch::Label;

struct ShownBox {
    std::string prompt;
    int style;
    std::string title;
    bool operator==(const ShownBox&) const = default;
};

class Win32PlayerLaunch : public ::testing::Test {
  protected:
    Win32PlayerLaunch() {
        form.directory = folder.path();
        form.selection = "S\u00fc\u00df \u66f2.spc";
        form.setLabelCaption(Label::Buffer, " -q ");
        form.setLabelCaption(Label::Frequency, " -r 3 ");
    }

    // The player the last Play started, once its window exists.
    std::unique_ptr<StartedProgram> playerStarted(const std::string& inFolder) {
        const FixtureRecord record = waitForReady(recordOf(inFolder, "xxxx.exe"));
        EXPECT_TRUE(record.ready);
        EXPECT_EQ(record.commandLine, form.labelCaption(Label::Command));
        EXPECT_EQ(record.currentDirectory, inFolder);
        const platform::WindowHandle window = backend->FindWindowA(nullptr, "xxxx");
        if (window == 0) return nullptr;
        DWORD processId = 0;
        GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId);
        return std::make_unique<StartedProgram>(processId);
    }

    std::vector<ShownBox> boxes;
    std::unique_ptr<platform::Platform> backend = platform::makeSystemPlatform(
        {[this](const std::string& prompt, int style, const std::string& title) {
             boxes.push_back({prompt, style, title});
             return platform::IDOK;
         },
         [] { ADD_FAILURE() << "the program was ended"; }});
    TempFolder folder;
    FakeForm form;
};

TEST_F(Win32PlayerLaunch, PlayStartsThePlayerInTheChosenFolderAndStopEndsIt) {
    launch::PlayerLaunch launch(form, *backend);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        launch.play();
        EXPECT_EQ(form.labelCaption(Label::Command), "xxxx  -q  -r 3 \"S\u00fc\u00df \u66f2.spc\"");
        EXPECT_FALSE(form.playEnabled());
        auto player = playerStarted(folder.path());
        ASSERT_NE(player, nullptr);
        const FixtureRecord record = readRecord(recordOf(folder.path(), "xxxx.exe"));
        EXPECT_EQ(record.arguments.back(), form.selection);
        EXPECT_EQ(record.showState, std::to_string(platform::SW_HIDE));

        launch.stop();
        EXPECT_TRUE(form.playEnabled());
        // Once the first player has gone, the next Play replaces its copy and starts again.
        EXPECT_EQ(player->waitForExit(), 0u);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Win32PlayerLaunch, PlayWhileTheEarlierCopyStillRunsChangesNothing) {
    launch::PlayerLaunch launch(form, *backend);
    launch.play();
    auto first = playerStarted(folder.path());
    ASSERT_NE(first, nullptr);
    const std::string firstCommand = form.labelCaption(Label::Command);

    // As after a Stop whose close request the player has not acted on yet.
    form.setPlayEnabled(true);
    form.selection = "other.spc";
    const std::string own = backend->ownDirectory();
    backend->setCurrentDirectory(own);
    expectPlatformError([&] { launch.play(); }, "Could not copy the player to",
                        folder.path() + "\\xxxx.exe", platform::kPlayerStillRunningReason);
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(form.labelCaption(Label::Command), firstCommand);
    EXPECT_EQ(currentDirectory(), own);
    EXPECT_TRUE(first->running());
}

// Lets the player's window vanish between the search and the close request, as when the
// player ends by itself at that moment.
class WindowVanishesBeforePost : public ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    StartedProgram* player = nullptr;
    int PostMessageA(platform::WindowHandle window, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
        ::PostMessageA(reinterpret_cast<HWND>(window), platform::WM_CLOSE, 0, 0);
        EXPECT_EQ(player->waitForExit(), 0u);
        return ForwardingPlatform::PostMessageA(window, message, wParam, lParam);
    }
};

TEST_F(Win32PlayerLaunch, StopReportsAWindowThatVanished) {
    WindowVanishesBeforePost vanishing(*backend);
    launch::PlayerLaunch launch(form, vanishing);
    launch.play();
    auto player = playerStarted(folder.path());
    ASSERT_NE(player, nullptr);
    vanishing.player = player.get();

    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(boxes,
              (std::vector<ShownBox>{{"Error posting message.", platform::MB_OK, "Corvalen"}}));
}

TEST_F(Win32PlayerLaunch, StopLeavesWindowsOfOtherProgramsAlone) {
    launch::PlayerLaunch launch(form, *backend);
    launch.play();
    auto player = playerStarted(folder.path());
    ASSERT_NE(player, nullptr);
    // Made after the player, so the search meets them first.
    RunningCopy lookAlike =
        startCopy(*backend, folder.makeFolder("elsewhere"), "xxxx.com", "xxxx.com ");
    ASSERT_TRUE(lookAlike.record.ready);
    OwnWindow own("XXXX");
    ASSERT_NE(backend->windowProgramFileName(backend->FindWindowA(nullptr, "xxxx")), "xxxx.exe");

    launch.stop();
    EXPECT_EQ(player->waitForExit(), 0u);
    launch.stop();  // no player left: nothing is closed, nothing reported
    EXPECT_TRUE(own.survivesPostedMessages());
    EXPECT_TRUE(lookAlike.program->running());
    EXPECT_FALSE(readRecord(recordOf(folder / "elsewhere", "xxxx.com")).closed);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Win32PlayerLaunch, PlayAtTheRootOfADrive) {
    SpareDrive drive;
    form.directory = drive.root();
    launch::PlayerLaunch launch(form, *backend);
    launch.play();
    EXPECT_TRUE(fileExists(drive.root() + "xxxx.exe"));
    auto player = playerStarted(drive.root());
    ASSERT_NE(player, nullptr);
    launch.stop();
    EXPECT_EQ(player->waitForExit(), 0u);
}

// Whether two paths name one folder, however each spells it (a short name, say).
bool sameFolder(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION identities[2] = {};
    const std::string paths[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        HANDLE folder =
            CreateFileW(longFormOf(paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(folder, &identities[i]);
        CloseHandle(folder);
        if (!known) return false;
    }
    return identities[0].dwVolumeSerialNumber == identities[1].dwVolumeSerialNumber &&
           identities[0].nFileIndexHigh == identities[1].nFileIndexHigh &&
           identities[0].nFileIndexLow == identities[1].nFileIndexLow;
}

// A folder nested past MAX_PATH: the copy is made there and the player started there, reading
// its song from that folder however Windows names it.
TEST_F(Win32PlayerLaunch, PlayInAFolderNestedPastWindowsPathLimit) {
    const LongFolder deep(folder.path());
    form.directory = deep.path();
    form.selection = "deep.spc";
    deep.writeFile("deep.spc", "x");
    launch::PlayerLaunch launch(form, *backend);
    launch.play();
    EXPECT_TRUE(deep.exists("xxxx.exe"));
    const FixtureRecord record = waitForReady(recordOf(deep.path(), "xxxx.exe"));
    ASSERT_TRUE(record.ready);
    EXPECT_EQ(record.arguments.back(), "deep.spc");
    EXPECT_TRUE(sameFolder(record.currentDirectory, deep.path())) << record.currentDirectory;
    const platform::WindowHandle window = backend->FindWindowA(nullptr, "xxxx");
    ASSERT_NE(window, 0);
    DWORD processId = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId);
    StartedProgram player(processId);
    launch.stop();
    EXPECT_EQ(player.waitForExit(), 0u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Win32PlayerLaunch, StartUpMakesTheProgramsOwnFolderCurrent) {
    backend->setCurrentDirectory(folder.path());
    launch::PlayerLaunch launch(form, *backend);
    launch.startUp();
    EXPECT_EQ(currentDirectory(), backend->ownDirectory());
}

}  // namespace
}  // namespace corvalen::testing::win32
