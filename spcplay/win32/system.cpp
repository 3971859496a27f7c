#include "system.hpp"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace corvalen::spcplay {

const char* sdlLibraryName() { return "SDL2.dll"; }

// SDL's windows driver makes the top-level window FindWindowA sees.
const char* controlWindowVideoDriver() { return nullptr; }

void* openLibrary(const char* name, std::string& whyNot) {
    HMODULE library = LoadLibraryA(name);
    if (!library) whyNot = "error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* symbol) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

bool errorOutputIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace corvalen::spcplay
