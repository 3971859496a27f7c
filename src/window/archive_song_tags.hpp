#pragma once

// The tags of songs inside archives, for the file list's tooltip. A solid archive can only be
// unpacked from its start, so the first song asked for in an archive has every song of it
// read in one pass and their tags kept: the archive is unpacked once per open, not once per
// name hovered.

#include <filesystem>
#include <optional>

#include "song_tags.hpp"

namespace corvalen::window {

// The tags of the song `file` (a path through an archive, see entryPath); nothing when it
// leads through no archive, or the song cannot be read or is no SPC file. Safe to call from
// any one thread at a time.
std::optional<SongTags> archiveSongTags(const std::filesystem::path& file);

}  // namespace corvalen::window
