#pragma once

// The tags of an SPC file: the ID666 tag in the header (text or binary form) and the extended
// xid6 chunk after the image. Tags only describe the song, so damaged tag fields are skipped
// instead of failing the file. Texts come out as UTF-8, whatever encoding the file used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvalen {

// What the tags say about a song; empty texts and zero times where they say nothing. Times are
// 64-bit: a binary tag's three length bytes alone hold up to 16,777,215 s.
struct SongTags {
    std::string title;
    std::string game;
    std::string artist;
    std::string dumper;
    std::string comment;
    std::uint64_t lengthMs = 0;  // play time before the fade; 0 when unknown
    std::uint64_t fadeMs = 0;
};

// An xid6 chunk holds a few short texts and numbers: only its first 64 KiB are read, whoever
// reads it and however much of the file they hold, so that every reader shows the same tags
// (a larger size is damage, or a file made to be slow).
inline constexpr std::size_t kLargestExtendedTag = 64 * 1024;

// Reads every tag a whole SPC file holds; fields it does not hold stay empty.
SongTags readSpcTags(std::span<const std::uint8_t> file);

// The same from the two places that hold tags: `header`, the file's first bytes (the ID666
// tag is read when it reaches the end of the tag's area), and `extended`, the bytes from the
// xid6 chunk's place on (empty when the file ends before it).
SongTags readSpcTags(std::span<const std::uint8_t> header, std::span<const std::uint8_t> extended);

}  // namespace corvalen
