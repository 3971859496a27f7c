#pragma once

// Form1's Windows face opened in the test program, on the real user32 (under Wine in the cross
// build), with its real message boxes answered by the test and the stand-in player beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "box_answerer.hpp"
#include "platform/platform.hpp"
#include "temp_folder.hpp"
#include "window/win32/main_window.hpp"

namespace corvalen::testing::win32 {

class Win32Window : public ::testing::Test {
  protected:
    Win32Window();
    ~Win32Window() override;

    // Opens the window on `folder` (or on the folder of `song`), shown, and lets it settle.
    void open(const std::optional<std::string>& song = std::nullopt);
    // Handles the window's messages, as its message loop would, until `done` holds; whether
    // it held within ten times the room any machine needs.
    template <typename Condition>
    bool pumpUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pumpOnce();
        }
        return true;
    }
    void pumpOnce();
    // Presses a key (with Alt when `alt`) where the focus is, through the window's keyboard
    // handling.
    void press(unsigned key, bool alt = false);
    // Types one character where the focus is.
    void typeCharacter(wchar_t character);

    HWND control(const char* name) const { return form->control(name); }
    std::string nameOf(HWND control) const;
    std::string textOf(HWND control) const;
    // The strings a list box shows.
    std::vector<std::string> listed(const char* name) const;

    BoxAnswerer boxes;
    bool ended = false;
    std::unique_ptr<platform::Platform> platform;
    TempFolder folder;
    std::unique_ptr<window::win32::MainWindow> form;
};

}  // namespace corvalen::testing::win32
