#pragma once

// The program's message boxes on Windows, and the one place where a failing handling is
// reported.

#include <functional>
#include <string>

#include "platform/platform.hpp"

namespace corvalen::window::win32 {

// Shows a modal box with `prompt` and an OK button in the style given (64 adds the information
// icon), owned by the active window. An empty title shows the application's name. Returns the
// button pressed.
int showMessageBox(const std::string& prompt, int style, const std::string& title);

// Tells the user what failed, on which path, and why.
void showPlatformError(const platform::PlatformError& error);

// Runs one event handling. A platform failure ends that handling only: it is shown to the user
// and the program goes on. Returns whether the handling ran to its end.
bool runHandling(const std::function<void()>& handling);

// The message box and the end of the program (the end of the message loop) as the platform
// layer asks for them.
platform::UserInterfaceHooks windowsUserInterfaceHooks();

}  // namespace corvalen::window::win32
