#pragma once

// Reading the tags of an SPC file on disk without reading the song itself: the header up to
// the end of the ID666 area, then the xid6 chunk after the image by seeking past the sound RAM.

#include <filesystem>
#include <optional>

#include "song_tags.hpp"

namespace corvalen {

// The tags of the SPC file at `path`; nothing when it is no regular file, cannot be read, or
// is no SPC file (a save state, for one).
std::optional<SongTags> readSpcFileTags(const std::filesystem::path& path);

}  // namespace corvalen
