// The reference for the start benchmark: a minimal SDL2 program that opens the sound device
// in the given format and plays silence until it is terminated.
// Usage: sdl_first_audio RATE CHANNELS BITS FRAMES

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

void silence(void*, Uint8* stream, int length) { std::memset(stream, 0, size_t(length)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
    SDL_AudioSpec wanted{};
    wanted.freq = std::atoi(argv[1]);
    wanted.channels = Uint8(std::atoi(argv[2]));
    wanted.format = std::atoi(argv[3]) == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    wanted.samples = Uint16(std::atoi(argv[4]));
    wanted.callback = silence;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) return 1;
    SDL_PauseAudioDevice(device, 0);
    SDL_Event event;
    while (SDL_WaitEvent(&event))
        if (event.type == SDL_QUIT) break;
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    return 0;
}
