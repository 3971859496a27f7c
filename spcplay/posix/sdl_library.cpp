#include "sdl_library.hpp"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "player_error.hpp"

namespace corvalen::spcplay {
namespace {

#if defined(__APPLE__)
const char* sdlLibraryName() { return "libSDL2-2.0.0.dylib"; }
#else
const char* sdlLibraryName() { return "libSDL2-2.0.so.0"; }
#endif

template <typename Function>
void bind(void* library, Function& function, const char* name) {
    void* address = dlsym(library, name);
    if (!address)
        throw PlayerError(std::string("the sound library ") + sdlLibraryName() + " lacks " + name +
                          ": it is older than SDL 2.0.18");
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
}

SdlLibrary load() {
    void* library = dlopen(sdlLibraryName(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* whyNot = dlerror();
        throw PlayerError(std::string("cannot load the sound library ") + sdlLibraryName() +
                          " (is SDL2 installed?): " + (whyNot ? whyNot : "unknown reason"));
    }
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
    bind(library, s.SetThreadPriority, "SDL_SetThreadPriority");
    // The library stays loaded for the rest of the run: SDL's threads run its code.
    return s;
}

}  // namespace

const SdlLibrary& sdl() {
    static const SdlLibrary library = load();
    return library;
}

}  // namespace corvalen::spcplay
