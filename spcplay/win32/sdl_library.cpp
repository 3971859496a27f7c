#include "sdl_library.hpp"

namespace corvalen::spcplay {

// SDL is linked into the player here, so its functions are simply its own.
const SdlLibrary& sdl() {
    static const SdlLibrary library{
        &::SDL_SetMainReady,      &::SDL_SetHint,          &::SDL_InitSubSystem,
        &::SDL_QuitSubSystem,     &::SDL_GetError,         &::SDL_CreateWindow,
        &::SDL_DestroyWindow,     &::SDL_WaitEventTimeout, &::SDL_OpenAudioDevice,
        &::SDL_PauseAudioDevice,  &::SDL_CloseAudioDevice, &::SDL_ShowSimpleMessageBox,
        &::SDL_SetThreadPriority,
    };
    return library;
}

}  // namespace corvalen::spcplay
