#pragma once

// What the reading library does not tell of a RAR 4 or ZIP member, read from its own header:
// the name's stored bytes (to decode names that carry no UTF-8 mark as tag text is decoded),
// whether it is encrypted, and where its packed data ends (to tell a cut archive from a
// damaged one). Layouts as the formats' published descriptions give them.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace corvalen::archive_headers {

struct EntryHeader {
    std::vector<std::uint8_t> name;  // as stored
    bool nameIsUnicode = false;      // marked as UTF-8 or Unicode: the library's text is right
    bool encrypted = false;
    std::optional<std::uint64_t> dataEnd;  // offset just past its packed data, where known
};

// The RAR 4 file header that begins `bytes` (read at the member's header offset).
std::optional<EntryHeader> rarFileHeader(std::span<const std::uint8_t> bytes,
                                         std::uint64_t headerOffset);

// Whether a RAR 4 archive whose first bytes are `bytes` encrypts its headers (names included).
bool rarHeadersEncrypted(std::span<const std::uint8_t> bytes);

// Whether a RAR 4 archive is solid: marked so in its main header, or holding a member marked
// as unpacked with the ones before it. `readAt(offset, size)` gives up to `size` bytes of the
// archive from `offset`, fewer where it ends. Walks the archive's block headers only.
bool rarIsSolid(const std::function<std::vector<std::uint8_t>(std::uint64_t, std::size_t)>& readAt);

// The ZIP central directory header that begins `bytes`.
std::optional<EntryHeader> zipCentralHeader(std::span<const std::uint8_t> bytes);

// How many bytes from a member's header offset hold everything the functions above read.
inline constexpr std::size_t kLargestHeaderRead = 32 + 8 + 65535 + 46;

}  // namespace corvalen::archive_headers
