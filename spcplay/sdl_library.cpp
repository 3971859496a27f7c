#include "sdl_library.hpp"

#include <cstring>
#include <string>

#include "player_error.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace corvalen::spcplay {
namespace {

#if defined(_WIN32)
constexpr const char* kLibraryName = "SDL2.dll";
void* openLibrary() { return reinterpret_cast<void*>(LoadLibraryA(kLibraryName)); }
void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
std::string lastLoadError() { return "error " + std::to_string(GetLastError()); }
#else
#if defined(__APPLE__)
constexpr const char* kLibraryName = "libSDL2-2.0.0.dylib";
#else
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";
#endif
void* openLibrary() { return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(void* library, const char* name) { return dlsym(library, name); }
std::string lastLoadError() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}
#endif

template <typename Function>
void bind(void* library, Function& function, const char* name) {
    void* address = findSymbol(library, name);
    if (!address)
        throw PlayerError(std::string("the sound library ") + kLibraryName + " lacks " + name +
                          ": it is older than SDL 2.0.18");
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
}

SdlLibrary load() {
    void* library = openLibrary();
    if (!library)
        throw PlayerError(std::string("cannot load the sound library ") + kLibraryName +
                          " (is SDL2 installed?): " + lastLoadError());
    SdlLibrary s{};
    bind(library, s.SetMainReady, "SDL_SetMainReady");
    bind(library, s.SetHint, "SDL_SetHint");
    bind(library, s.InitSubSystem, "SDL_InitSubSystem");
    bind(library, s.QuitSubSystem, "SDL_QuitSubSystem");
    bind(library, s.GetError, "SDL_GetError");
    bind(library, s.CreateWindow, "SDL_CreateWindow");
    bind(library, s.DestroyWindow, "SDL_DestroyWindow");
    bind(library, s.WaitEventTimeout, "SDL_WaitEventTimeout");
    bind(library, s.OpenAudioDevice, "SDL_OpenAudioDevice");
    bind(library, s.PauseAudioDevice, "SDL_PauseAudioDevice");
    bind(library, s.CloseAudioDevice, "SDL_CloseAudioDevice");
    bind(library, s.ShowSimpleMessageBox, "SDL_ShowSimpleMessageBox");
    // The library stays loaded for the rest of the run: SDL's threads run its code.
    return s;
}

}  // namespace

const SdlLibrary& sdl() {
    static const SdlLibrary library = load();
    return library;
}

}  // namespace corvalen::spcplay
