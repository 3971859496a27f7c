#pragma once

// The SPC image: the 66,048-byte file layout that the emulation engine loads. Save states
// are converted to it, so everything after loading sees only this one form.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "song_tags.hpp"
#include "spc_layout.hpp"

namespace corvalen::spcplay {

// A loaded song: the image for the engine and the tags read from the file.
struct SpcSong {
    std::vector<std::uint8_t> image;  // always kImageSize bytes
    SongTags tags;
};

// Reads an SPC file's bytes; `name` is only used in error texts. Throws PlayerError.
SpcSong parseSpcFile(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace corvalen::spcplay
