// How Form1 looks and takes the keyboard on Windows: every control where the layout's twips
// put it at the window's DPI, its captions and colours, its icon, the focus order and the
// access keys.

#include <cstdlib>
#include <string>
#include <vector>

#include "fixture_record.hpp"
#include "window/form_layout.hpp"
#include "window/window_texts.hpp"
#include "window_test.hpp"

namespace corvalen::testing::win32 {
namespace {

using window::ControlKind;
using window::ControlPlace;
using window::kFormControls;
using window::twipsToPixels;

// The DPI the Wine prefix was given (see wine-emulator.sh); 96 when none was.
int expectedDpi() {
    const char* dpi = std::getenv("CORVALEN_WINE_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

COLORREF pixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

TEST_F(Win32Window, EveryControlSitsAtItsTwipsAtTheWindowsDpi) {
    open();
    const int dpi = form->dpi();
    ASSERT_EQ(dpi, expectedDpi());
    const auto pixels = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    RECT client{};
    GetClientRect(form->handle(), &client);
    EXPECT_EQ(client.right, pixels(window::kFormClient.width));
    EXPECT_EQ(client.bottom, pixels(window::kFormClient.height));
    POINT origin{0, 0};
    ClientToScreen(form->handle(), &origin);
    EXPECT_EQ(origin.x, pixels(window::kFormClient.left));
    EXPECT_EQ(origin.y, pixels(window::kFormClient.top));
    for (const ControlPlace& row : kFormControls) {
        SCOPED_TRACE(row.name);
        RECT box{};
        GetWindowRect(control(row.name), &box);
        MapWindowPoints(nullptr, form->handle(), reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.left, pixels(row.box.left));
        EXPECT_EQ(box.top, pixels(row.box.top));
        EXPECT_EQ(box.right - box.left, pixels(row.box.width));
        EXPECT_EQ(box.bottom - box.top, pixels(row.box.height));
    }
}

TEST_F(Win32Window, CaptionsAndColoursAreTheWindowsOwn) {
    open();
    EXPECT_EQ(textOf(form->handle()), window::kWindowCaption);
    for (const ControlPlace& row : kFormControls) {
        if (row.caption[0] != '\0') {
            EXPECT_EQ(textOf(control(row.name)), row.caption);
        }
    }
    ASSERT_TRUE(pumpUntil([this] { return !GetUpdateRect(form->handle(), nullptr, FALSE); }));
    UpdateWindow(form->handle());
    const auto pixels = [this](int twips) { return twipsToPixels(twips, form->dpi()); };
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    // Between the directory list and the file list, and below the option rows: the form.
    EXPECT_EQ(pixelAt(form->handle(), pixels(2100), pixels(1000)), kBlue);
    EXPECT_EQ(pixelAt(form->handle(), pixels(5000), pixels(2450)), kBlue);
    // The strip, and the right end of each option control, past its caption.
    for (const ControlPlace& row : kFormControls) {
        if (!window::onRed(row.kind)) continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pixelAt(control(row.name), pixels(row.box.width) - 3, pixels(row.box.height) / 2),
                  kRed);
    }
    // The buttons keep the system's face.
    EXPECT_NE(pixelAt(control("Command1"), 3, pixels(300)), kRed);
}

// A name too long for the file list ends in "..." at its right edge, as in the list of the
// other face: the dots sit on the line's foot, where a cut letter would reach up into the line.
TEST_F(Win32Window, ANameTooLongForTheFileListEndsInDots) {
    writeFile(folder / (std::string(80, 'W') + ".spc"), "x");
    open();
    RECT row{};
    SendMessageW(control("File1"), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const COLORREF background = pixelAt(control("File1"), row.right - 1, row.top);
    int inkedColumns = 0;
    int inkAboveTheFoot = 0;
    const int foot = row.top + (row.bottom - row.top) * 2 / 3;
    for (int x = row.right - 12; x < row.right; ++x) {
        bool inked = false;
        for (int y = row.top + 1; y < row.bottom - 1; ++y) {
            if (pixelAt(control("File1"), x, y) == background) continue;
            inked = true;
            if (y < foot) ++inkAboveTheFoot;
        }
        inkedColumns += inked ? 1 : 0;
    }
    EXPECT_GT(inkedColumns, 0);
    EXPECT_EQ(inkAboveTheFoot, 0);
}

TEST_F(Win32Window, TheWindowShowsTheProgramsIconAtItsDpi) {
    open();
    for (const auto& [kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
        HICON icon = reinterpret_cast<HICON>(SendMessageW(form->handle(), WM_GETICON, kind, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, GetSystemMetricsForDpi(metric, static_cast<UINT>(form->dpi())));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST_F(Win32Window, TabFollowsTheLayoutsFocusOrderAndComesRoundAgain) {
    open();
    std::vector<std::string> expected;
    for (const ControlPlace& row : kFormControls) {
        if (row.kind != ControlKind::RedStrip) expected.push_back(row.name);
    }
    std::vector<std::string> visited;
    for (std::size_t i = 0; i <= expected.size(); ++i) {
        visited.push_back(nameOf(GetFocus()));
        press(VK_TAB);
    }
    expected.push_back("Command1");
    EXPECT_EQ(visited, expected);
}

TEST_F(Win32Window, AltWithTheMarkedLetterPressesItsButton) {
    writeFile(folder / "song.spc", "not a song, but the stand-in does not read it");
    open(folder / "song.spc");
    press('p', true);
    // Play: the stand-in runs as the player's copy in the song's folder, on the song.
    const std::string record = folder / "xxxx.record";
    const FixtureRecord started = waitForReady(record);
    ASSERT_TRUE(started.ready);
    EXPECT_EQ(started.commandLine, form->labelCaption(launch::Label::Command));
    EXPECT_EQ(started.arguments.back(), "song.spc");
    EXPECT_FALSE(form->playEnabled());
    press('s', true);
    EXPECT_TRUE(pumpUntil([&] { return readRecord(record).closed; }));
    EXPECT_TRUE(form->playEnabled());
    EXPECT_FALSE(ended);
    press('x', true);
    EXPECT_TRUE(ended);
    // Closing the window ends the program just as Exit does.
    ended = false;
    SendMessageW(form->handle(), platform::WM_CLOSE, 0, 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(boxes.answered().empty());
}

}  // namespace
}  // namespace corvalen::testing::win32
