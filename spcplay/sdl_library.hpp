#pragma once

// The SDL functions the player uses. On Linux SDL2 is loaded when live playback or a message
// box first needs it (posix/sdl_library.cpp): linked in the usual way, SDL and the fifty-odd
// libraries it depends on would be loaded into every run, also into --wav and --info runs that
// never use them, more than doubling their memory. On Windows SDL is linked in
// (win32/sdl_library.cpp): it needs only system DLLs that every program has loaded anyway.

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace corvalen::spcplay {

// The SDL functions the player calls, named as in SDL without the prefix.
struct SdlLibrary {
    decltype(&::SDL_SetMainReady) SetMainReady;
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_CreateWindow) CreateWindow;
    decltype(&::SDL_DestroyWindow) DestroyWindow;
    decltype(&::SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_ShowSimpleMessageBox) ShowSimpleMessageBox;
    decltype(&::SDL_SetThreadPriority) SetThreadPriority;
};

// The functions, loaded on the first call where SDL is loaded at run time. Throws PlayerError
// naming the library when it is missing.
const SdlLibrary& sdl();

}  // namespace corvalen::spcplay
