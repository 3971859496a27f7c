#pragma once

// Rendering a song into a WAV file instead of to the sound card (--wav).

#include <cstdint>

#include "options.hpp"
#include "sound_engine.hpp"
#include "spc_image.hpp"

namespace corvalen::spcplay {

// Renders the loaded `engine` to options.wavPath: exactly --seconds at full level when
// given, else the tags' length followed by their fade, else three minutes.
// Throws PlayerError.
void renderToWav(SoundEngine& engine, const SongTags& tags, const Options& options);

}  // namespace corvalen::spcplay
