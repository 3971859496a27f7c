#include "system.hpp"

#include <dlfcn.h>
#include <unistd.h>

namespace corvalen::spcplay {

#if defined(__APPLE__)
const char* sdlLibraryName() { return "libSDL2-2.0.0.dylib"; }
const char* controlWindowVideoDriver() { return nullptr; }
#else
const char* sdlLibraryName() { return "libSDL2-2.0.so.0"; }
// The front end looks for the window among X11 windows; a Wayland window would hide it.
const char* controlWindowVideoDriver() { return "x11"; }
#endif

void* openLibrary(const char* name, std::string& whyNot) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* text = dlerror();
        whyNot = text ? text : "unknown reason";
    }
    return library;
}

void* librarySymbol(void* library, const char* symbol) { return dlsym(library, symbol); }

bool errorOutputIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace corvalen::spcplay
