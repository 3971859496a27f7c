// Own folder, current drive and folder, and copying, on the real kernel32, with paths that
// hold blanks and letters outside the ANSI code page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "expect_platform_error.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"
#include "player_copies.hpp"
#include "spare_drive.hpp"
#include "temp_folder.hpp"
#include "unused_user_interface.hpp"

namespace corvalen::testing::win32 {
namespace {

std::string windowsText(unsigned long error) {
    return platform::win32::systemError("", "", error).reason();
}

class Win32Files : public ::testing::Test {
  protected:
    std::unique_ptr<platform::Platform> platform =
        platform::makeSystemPlatform(testing::unusedUserInterface());
    TempFolder folder;
};

TEST_F(Win32Files, OwnDirectoryHoldsThisProgramAndThePlayer) {
    const std::string own = platform->ownDirectory();
    EXPECT_NE(own.back(), '\\');
    EXPECT_TRUE(fileExists(own + "\\platform_win32_tests.exe")) << own;
    EXPECT_TRUE(fileExists(own + "\\spcplay.exe")) << own;
}

TEST_F(Win32Files, CurrentFolderAndDriveFollowTheGivenPaths) {
    const std::string inner = folder.makeFolder("S\u00fc\u00df \u66f2");
    platform->setCurrentDirectory(inner);
    EXPECT_EQ(currentDirectory(), inner);

    // Another drive: only the drive counts, the folder need not exist there. Then back.
    SpareDrive drive;
    platform->setCurrentDrive(drive.root() + "no such folder\\song.spc");
    EXPECT_EQ(currentDirectory(), drive.root());
    platform->setCurrentDrive(inner);
    EXPECT_EQ(currentDirectory().substr(0, 2), inner.substr(0, 2));
}

TEST_F(Win32Files, FailedFolderOrDriveChangeNamesThePathAndTheReason) {
    const std::string missing = folder / "gone";
    expectPlatformError([&] { platform->setCurrentDirectory(missing); },
                        "Could not open the folder", missing, windowsText(ERROR_FILE_NOT_FOUND));

    const DWORD used = GetLogicalDrives();
    char letter = 'Y';
    while (letter > 'D' && (used & (1u << (letter - 'A')))) --letter;
    const std::string onNoDrive = std::string(1, letter) + ":\\music";
    expectPlatformError([&] { platform->setCurrentDrive(onNoDrive); },
                        "Could not change to the drive of", onNoDrive);
}

TEST_F(Win32Files, CopyReplacesAnEarlierCopy) {
    const std::string source = folder / "spcplay.exe";
    const std::string target = folder.makeFolder("Musik f\u00fcr \u66f2") + "\\xxxx.exe";
    writeFile(source, "new player");
    writeFile(target, "an earlier, longer copy of the player");
    platform->copyFile(source, target);
    EXPECT_EQ(readFile(target), "new player");
    EXPECT_EQ(readFile(source), "new player");
}

// A copy named like the target, as a hard link or (where the system makes them) a symbolic
// link, is replaced: the file it shares its data with is never written.
TEST_F(Win32Files, CopyReplacesALinkAndNeverWritesThroughIt) {
    const std::string player = folder / "spcplay.exe";
    writeFile(player, "player");
    const std::string songs = folder.makeFolder("songs");
    const std::string target = songs + "\\xxxx.exe";
    struct Link {
        const char* what;
        bool (*make)(const std::wstring& link, const std::wstring& to);
    };
    const Link links[] = {
        {"hard link",
         [](const std::wstring& link, const std::wstring& to) {
             return CreateHardLinkW(link.c_str(), to.c_str(), nullptr) != 0;
         }},
        {"symbolic link",
         [](const std::wstring& link, const std::wstring& to) {
             return CreateSymbolicLinkW(link.c_str(), to.c_str(), 0) != 0;
         }},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.what);
        const std::string precious = folder / "precious.txt";
        writeFile(precious, "someone's file");
        DeleteFileW(platform::win32::toWide(target).c_str());
        // Wine answers a symbolic link with success and makes none.
        if (!link.make(platform::win32::toWide(target), platform::win32::toWide(precious)) ||
            !fileExists(target)) {
            continue;
        }
        ASSERT_EQ(readFile(target), "someone's file");
        platform->copyFile(player, target);
        EXPECT_EQ(readFile(target), "player");
        EXPECT_EQ(readFile(precious), "someone's file");
    }
}

// A copy someone marked read-only is theirs: Play leaves it and says why. The player marked
// read-only (as an installer may leave it) still gives copies the next Play can replace.
TEST_F(Win32Files, CopyLeavesAReadOnlyTargetAndNeverMakesOne) {
    const std::string player = folder / "spcplay.exe";
    const std::string target = folder / "xxxx.exe";
    writeFile(player, "player");
    writeFile(target, "kept on purpose");
    SetFileAttributesW(platform::win32::toWide(target).c_str(), FILE_ATTRIBUTE_READONLY);
    expectPlatformError([&] { platform->copyFile(player, target); }, "Could not copy the player to",
                        target, platform::kReadOnlyCopyReason);
    EXPECT_EQ(readFile(target), "kept on purpose");

    SetFileAttributesW(platform::win32::toWide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(platform::win32::toWide(player).c_str(), FILE_ATTRIBUTE_READONLY);
    platform->copyFile(player, target);
    platform->copyFile(player, target);
    EXPECT_EQ(readFile(target), "player");
    const DWORD attributes = GetFileAttributesW(platform::win32::toWide(target).c_str());
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(platform::win32::toWide(player).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32Files, FailedCopyNamesTheSideThatFailed) {
    const std::string player = folder / "spcplay.exe";
    writeFile(player, "player");
    const std::string aFolder = folder.makeFolder("a folder");
    struct Case {
        const char* what;
        std::string source;
        std::string target;
        std::string operation;
        std::string path;
        std::string reason;  // empty: any text will do
    };
    const Case cases[] = {
        {"missing player", folder / "missing.exe", folder / "xxxx.exe", "Could not read the player",
         folder / "missing.exe", windowsText(ERROR_FILE_NOT_FOUND)},
        {"player is a folder", aFolder, folder / "xxxx.exe", "Could not read the player", aFolder,
         "it is a folder, not a file"},
        {"target folder missing", player, folder / "gone\\xxxx.exe", "Could not copy the player to",
         folder / "gone\\xxxx.exe", windowsText(ERROR_PATH_NOT_FOUND)},
        {"target is a folder", player, aFolder, "Could not copy the player to", aFolder, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPlatformError([&] { platform->copyFile(c.source, c.target); }, c.operation, c.path,
                            c.reason);
    }
    EXPECT_EQ(readFile(player), "player");
}

TEST_F(Win32Files, CopyOntoItselfLeavesTheFileWhole) {
    const std::string player = folder / "xxxx.exe";
    writeFile(player, "the only copy");
    try {
        platform->copyFile(player, player);
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.path(), player);
    }
    EXPECT_EQ(readFile(player), "the only copy");
}

TEST_F(Win32Files, CopyOntoARunningCopyFailsUntilItHasEnded) {
    RunningCopy running = startCopy(*platform, folder.path(), "xxxx.exe", "xxxx  -r 3 song.spc");
    ASSERT_TRUE(running.record.ready);
    const std::string target = folder / "xxxx.exe";
    expectPlatformError([&] { platform->copyFile(standInPlayer(*platform), target); },
                        "Could not copy the player to", target,
                        platform::kPlayerStillRunningReason);
    EXPECT_TRUE(running.program->running());

    ASSERT_NE(PostMessageA(FindWindowA(nullptr, "xxxx"), platform::WM_CLOSE, 0, 0), 0);
    ASSERT_EQ(running.program->waitForExit(), 0u);
    platform->copyFile(standInPlayer(*platform), target);
    EXPECT_EQ(readFile(target), readFile(standInPlayer(*platform)));
}

}  // namespace
}  // namespace corvalen::testing::win32
