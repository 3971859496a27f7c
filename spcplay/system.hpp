#pragma once

// The player's services that differ by operating system, beyond file names and arguments
// (system_files.hpp) and the error box (error_box.hpp). Each system's version is in
// posix/ or win32/system.cpp.

#include <string>

namespace corvalen::spcplay {

// The SDL video driver the control window must use so that the front end finds it; nullptr
// where SDL's own choice is that one.
const char* controlWindowVideoDriver();

// Whether the error output goes to a terminal, where a user reads it.
bool errorOutputIsTerminal();

}  // namespace corvalen::spcplay
