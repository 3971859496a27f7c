#pragma once

// Where the player's song comes from: a file, or a member of an archive named through it
// ("Game.rsn/Disc 2/03 Title.spc"), read into memory and never unpacked to disk.

#include <optional>
#include <string>

#include "spc_image.hpp"

namespace corvalen::spcplay {

// Loads the song `path` names: the file of that name when there is one, else the member of the
// archive the path leads through. Throws PlayerError naming the file (archive and member) and
// the reason.
SpcSong loadSong(const std::string& path);

// The archive file `path` leads through, as UTF-8; nothing when `path` is no such path.
std::optional<std::string> archiveHolding(const std::string& path);

}  // namespace corvalen::spcplay
