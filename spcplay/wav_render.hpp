#pragma once

// Rendering a song into a WAV file instead of to the sound card (--wav).

#include <cstdint>

#include "options.hpp"
#include "sound_engine.hpp"
#include "spc_image.hpp"

namespace corvalen::spcplay {

// Renders the loaded `engine` to options.wavPath: for --seconds when given, else the tags'
// length plus fade, else three minutes; the tags' fade always ends the render.
// Throws PlayerError.
void renderToWav(SoundEngine& engine, const SongTags& tags, const Options& options);

}  // namespace corvalen::spcplay
