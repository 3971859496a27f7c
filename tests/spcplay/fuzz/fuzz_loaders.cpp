// Fuzz target: any bytes given to the loaders either become a complete SPC image or are
// refused with the player's error; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "player_error.hpp"
#include "sound_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalen::spcplay;
    try {
        SpcSong song = loadSoundData(std::span(data, size), "fuzz input");
        if (song.image.size() != spc_layout::kImageSize || !looksLikeSpc(song.image)) std::abort();
    } catch (const PlayerError&) {
    }
    return 0;
}
