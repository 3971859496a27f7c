// The player's window on the real user32: found by its title in any case though never shown,
// closed by WM_CLOSE, traced to the program that owns it; a window that has gone is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "own_window.hpp"
#include "platform/windows_api.hpp"
#include "player_copies.hpp"
#include "temp_folder.hpp"
#include "unused_user_interface.hpp"

namespace corvalen::testing::win32 {
namespace {

class Win32Windows : public ::testing::Test {
  protected:
    std::unique_ptr<platform::Platform> platform =
        platform::makeSystemPlatform(testing::unusedUserInterface());
    TempFolder folder;
};

TEST_F(Win32Windows, HiddenPlayerWindowIsFoundByTitleInAnyCase) {
    RunningCopy player = startCopy(*platform, folder.path(), "xxxx.exe", "xxxx  -r 3 song.spc");
    ASSERT_TRUE(player.record.ready);

    const platform::WindowHandle window = platform->FindWindowA(nullptr, "XXXX");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(platform->FindWindowA(nullptr, "xxxx"), window);
    EXPECT_EQ(platform->FindWindowA(nullptr, "xXxX"), window);
    EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(window)));
    EXPECT_EQ(platform->windowProgramFileName(window), "xxxx.exe");
    EXPECT_EQ(platform->FindWindowExA(0, window, nullptr, "xxxx"), 0u);
    EXPECT_EQ(platform->FindWindowA(nullptr, "xxxx "), 0u);
    EXPECT_EQ(platform->FindWindowA(nullptr, "xxx"), 0u);
}

TEST_F(Win32Windows, CloseRequestEndsThePlayerAndAGoneWindowRefusesPosts) {
    RunningCopy player = startCopy(*platform, folder.path(), "xxxx.exe", "xxxx  -r 3 song.spc");
    ASSERT_TRUE(player.record.ready);
    const platform::WindowHandle window = platform->FindWindowA(nullptr, "xxxx");
    ASSERT_NE(window, 0u);

    EXPECT_NE(platform->PostMessageA(window, platform::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(player.program->waitForExit(), 0u);
    EXPECT_TRUE(readRecord(recordOf(folder.path(), "xxxx.exe")).closed);

    EXPECT_EQ(platform->FindWindowA(nullptr, "xxxx"), 0u);
    EXPECT_EQ(platform->PostMessageA(window, platform::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(platform->windowProgramFileName(window), "");
}

TEST_F(Win32Windows, SearchWalksEveryWindowOfThatTitleAndNamesItsOwner) {
    RunningCopy player = startCopy(*platform, folder.makeFolder("player"), "xxxx.exe", "xxxx ");
    RunningCopy lookAlike =
        startCopy(*platform, folder.makeFolder("look-alike"), "xxxx.com", "xxxx.com ");
    ASSERT_TRUE(player.record.ready);
    ASSERT_TRUE(lookAlike.record.ready);
    OwnWindow own("xxxx");

    std::vector<std::string> owners;
    for (platform::WindowHandle window = platform->FindWindowA(nullptr, "xxxx"); window != 0;
         window = platform->FindWindowExA(0, window, nullptr, "xxxx")) {
        owners.push_back(platform->windowProgramFileName(window));
        ASSERT_LT(owners.size(), 10u) << "the search does not end";
    }
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ(owners,
              (std::vector<std::string>{"platform_win32_tests.exe", "xxxx.com", "xxxx.exe"}));
}

}  // namespace
}  // namespace corvalen::testing::win32
