#pragma once

// Loading a song from disk: reads the file, tells an SPC file from a save state by its
// first bytes (never by its name), and gives the SPC image the engine plays.

#include <cstdint>
#include <span>
#include <string>

#include "spc_image.hpp"

namespace corvalen::spcplay {

// Reads and converts the file at `path`. Throws PlayerError naming the file and the reason.
SpcSong loadSoundFile(const std::string& path);

// Converts bytes already in memory; `name` is only used in error texts. Throws PlayerError.
SpcSong loadSoundData(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace corvalen::spcplay
