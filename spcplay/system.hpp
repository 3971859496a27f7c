#pragma once

// The player's services that differ by operating system, beyond file names and arguments
// (system_files.hpp) and the error box (error_box.hpp). Each system's version is in
// posix/ or win32/system.cpp.

#include <string>

namespace corvalen::spcplay {

// The file name under which the system's loader finds SDL2's library.
const char* sdlLibraryName();

// Loads the shared library `name`; nullptr when it cannot, with the loader's reason in
// `whyNot`.
void* openLibrary(const char* name, std::string& whyNot);

// The address of `symbol` in a library from openLibrary; nullptr when it lacks it.
void* librarySymbol(void* library, const char* symbol);

// The SDL video driver the control window must use so that the front end finds it; nullptr
// where SDL's own choice is that one.
const char* controlWindowVideoDriver();

// Whether the error output goes to a terminal, where a user reads it.
bool errorOutputIsTerminal();

}  // namespace corvalen::spcplay
