#pragma once

// The program's message boxes, and the one place where a failing handling is reported.

#include <functional>
#include <string>

#include "platform/platform.hpp"

namespace corvalen::window {

// Shows a modal box with `prompt` and an OK button; style 64 adds the information icon. An
// empty title shows the application's name. Returns the button pressed (IDOK).
int showMessageBox(const std::string& prompt, int style, const std::string& title);

// Tells the user what failed, on which path (in the system's own separators), and why.
void showPlatformError(const platform::PlatformError& error);

// Runs one event handling. A platform failure ends that handling only: it is shown to the user
// and the program goes on. Returns whether the handling ran to its end.
bool runHandling(const std::function<void()>& handling);

// The message box and the end of the program as the platform layer asks for them.
platform::UserInterfaceHooks qtUserInterfaceHooks();

}  // namespace corvalen::window
