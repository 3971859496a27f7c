#pragma once

// The player's services that differ by operating system, beyond file names and arguments
// (system_files.hpp) and the error box (error_box.hpp). Each system's version is in
// posix/ or win32/system.cpp.

#include <optional>
#include <string>

namespace corvalen::spcplay {

// The SDL video driver the control window must use so that the front end finds it; nullptr
// where SDL's own choice is that one.
const char* controlWindowVideoDriver();

// What keeps the control window from being made, found without making it (which takes far
// longer than starting the sound): no display to reach, on systems that need one. Empty where
// the window can be made.
std::optional<std::string> controlWindowDisplayProblem();

// Spares the SDL this process loads the desktop work that the player never needs, through this
// process's own environment (never the front end's or another program's). Must run before
// SDL starts a thread.
void spareSdlUnneededDesktopWork();

// Whether the error output goes to a terminal, where a user reads it.
bool errorOutputIsTerminal();

}  // namespace corvalen::spcplay
