// Hovering a name in the file list on Windows: the mouse moved through the system's input, the
// tip the list shows read back from the tooltip itself.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tone_fixture.hpp"
#include "window/song_details.hpp"
#include "window/win32/user32.hpp"
#include "window_test.hpp"

namespace corvalen::testing::win32 {
namespace {

class Win32ToolTip : public Win32Window {
  protected:
    // Moves the mouse, as a person would, to the middle of File1's entry `index`.
    void hoverFileEntry(int index) {
        RECT entry{};
        SendMessageW(control("File1"), LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&entry));
        POINT middle{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
        ClientToScreen(control("File1"), &middle);
        INPUT move{};
        move.type = INPUT_MOUSE;
        move.mi.dx = MulDiv(middle.x, 65536, GetSystemMetrics(SM_CXSCREEN));
        move.mi.dy = MulDiv(middle.y, 65536, GetSystemMetrics(SM_CYSCREEN));
        move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &move, sizeof(move));
    }

    // The text of the window's tooltip once it shows a text other than `before` (the tip of
    // the entry hovered before); "" when none shows within the wait.
    std::string shownTip(const std::string& before = "") {
        std::string shown;
        const auto showsAnother = [&] {
            HWND tip = nullptr;
            while ((tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
                if (GetWindow(tip, GW_OWNER) != form->handle() || !IsWindowVisible(tip)) continue;
                wchar_t text[1024] = {};
                GetWindowTextW(tip, text, 1024);
                shown = window::win32::toUtf8(text);
                return shown != before;
            }
            return false;
        };
        return pumpUntil(showsAnother) ? shown : "";
    }
};

TEST_F(Win32ToolTip, HoveringANameShowsItWholeWithWhatTheSongsTagSays) {
    spcplay::fixtures::ToneSong song;
    song.title = "Theme & <Variations>";
    song.lengthSeconds = 185;
    const std::string longName = "A song whose name is far longer than the list is wide.spc";
    spcplay::fixtures::writeFile(folder / longName, spcplay::fixtures::makeToneSpc(song));
    writeFile(folder / "plain.spc", "not a song at all");
    open();
    ASSERT_EQ(listed("File1"), (std::vector<std::string>{longName, "plain.spc"}));

    hoverFileEntry(0);
    const std::string first = shownTip();
    EXPECT_EQ(first, longName +
                         "\nTitle: Theme & <Variations>\nGame: Corvalen fixtures\nArtist: Test "
                         "Artist\nLength: 3:05");
    // Another entry gets its own tip; a file with no tag shows its name alone.
    hoverFileEntry(1);
    EXPECT_EQ(shownTip(first), "plain.spc");
}

// A folder renamed while a tip speaks of one of its songs: the lists move on, and the tip goes
// with the names it spoke of.
TEST_F(Win32ToolTip, ATipGoesWhenItsFolderIsRenamedAway) {
    const std::string songs = folder.makeFolder("Songs");
    writeFile(songs + "\\plain.spc", "not a song at all");
    open(songs + "\\plain.spc");
    hoverFileEntry(0);
    ASSERT_EQ(shownTip(), "plain.spc");
    ASSERT_TRUE(MoveFileW(window::win32::toWide(songs).c_str(),
                          window::win32::toWide(folder / "Renamed").c_str()));
    ASSERT_TRUE(pumpUntil([&] { return form->folderShown() == folder.path(); }));
    const auto tipShown = [&] {
        HWND tip = nullptr;
        while ((tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
            if (GetWindow(tip, GW_OWNER) == form->handle() && IsWindowVisible(tip)) return true;
        }
        return false;
    };
    EXPECT_FALSE(tipShown());
}

// A tag on a file system that takes seconds to answer (a network share, a sleeping disk): the
// window goes on answering, and the tip shows the name at once and the tag once it is read.
TEST_F(Win32ToolTip, ASlowFileSystemNeverHoldsTheWindowUp) {
    spcplay::fixtures::ToneSong song;
    song.title = "Far Away";
    spcplay::fixtures::writeFile(folder / "slow.spc", spcplay::fixtures::makeToneSpc(song));
    open();
    ASSERT_EQ(listed("File1"), std::vector<std::string>{"slow.spc"});
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    form->readDetailsWith([gate](const std::filesystem::path& file, const std::string& name) {
        std::unique_lock lock(gate->mutex);
        gate->opened.wait_for(lock, std::chrono::seconds(15), [&] { return gate->open; });
        return window::songDetailLines(file, name);
    });

    const auto before = std::chrono::steady_clock::now();
    hoverFileEntry(0);
    ASSERT_EQ(shownTip(), "slow.spc");
    // The window answers meanwhile: a click on a box takes effect.
    SendMessageW(control("chkStereo"), BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(control("chkStereo"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    const std::string whole = shownTip("slow.spc");
    EXPECT_EQ(whole.rfind("slow.spc\nTitle: Far Away\n", 0), 0u) << whole;
}

}  // namespace
}  // namespace corvalen::testing::win32
