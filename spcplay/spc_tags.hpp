#pragma once

// The tags of an SPC file: the ID666 tag in the header (text or binary form) and the
// extended xid6 chunk after the image. Tags only describe the song, so damaged tag
// fields are skipped instead of failing the file.

#include <cstdint>
#include <span>

#include "spc_image.hpp"

namespace corvalen::spcplay {

// Reads every tag the file holds; fields it does not hold stay empty.
SongTags readSpcTags(std::span<const std::uint8_t> file);

}  // namespace corvalen::spcplay
