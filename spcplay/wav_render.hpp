#pragma once

// Rendering a song into a WAV file instead of to the sound card (--wav).

#include <cstdint>

#include "options.hpp"
#include "sample_format.hpp"
#include "sound_engine.hpp"
#include "spc_image.hpp"

namespace corvalen::spcplay {

// How long a render lasts and how much of its end fades out.
struct RenderLength {
    std::uint64_t totalMs = 0;
    std::uint64_t fadeMs = 0;
};

// --seconds when given, else the tags' length plus fade, else three minutes; the tags'
// fade always ends the render.
RenderLength renderLength(const SongTags& tags, const Options& options);

// Renders the loaded `engine` to options.wavPath. Throws PlayerError.
void renderToWav(SoundEngine& engine, const SongTags& tags, const Options& options);

}  // namespace corvalen::spcplay
