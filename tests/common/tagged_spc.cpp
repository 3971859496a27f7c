/*
 * Assembles an SPC file in memory: a zeroed image gets its signature, header marks and text tags
 * at fixed offsets, and an optional xid6 chunk is appended behind it. Fields not written stay
 * zero.
 */
#include "tagged_spc.hpp"

#include <algorithm>
#include <cstring>

#include "little_endian.hpp"
#include "spc_layout.hpp"

namespace corvalen::testing {
namespace {

void writeText(std::vector<std::uint8_t>& file, std::size_t at, const std::string& text,
               std::size_t size) {
    // Longer text is cut at the field's size; shorter text leaves the bytes after it as they were.
    // No terminator is added.
    std::copy_n(text.begin(), std::min(text.size(), size), file.begin() + std::ptrdiff_t(at));
}

}  // namespace

std::vector<std::uint8_t> makeTaggedSpc(const SongTagFields& fields) {
    std::vector<std::uint8_t> file(spc_layout::kImageSize, 0);
    std::memcpy(file.data(), kSpcSignature, spc_layout::kSignatureSize);
    writeText(file, spc_layout::kVersionText, " v0.30", spc_layout::kVersionTextSize);
    file[spc_layout::kHeaderEnd] = file[spc_layout::kHeaderEnd + 1] = spc_layout::kHeaderEndByte;
    file[spc_layout::kTagMarker] = spc_layout::kHasTag;
    writeText(file, 0x2E, fields.title, 32);
    writeText(file, 0x4E, fields.game, 32);
    writeText(file, 0xA9, std::to_string(fields.lengthSeconds), 3);
    writeText(file, 0xAC, "0", 5);
    writeText(file, 0xB1, fields.artist, 32);
    if (fields.extendedTitle) {
        const std::string& title = *fields.extendedTitle;
        // Counts the terminator, then rounds up to a multiple of four: "Long" takes 5 bytes,
        // padded to 8, in a chunk of 20.
        const std::size_t textSize = title.size() + 1, padded = (textSize + 3) & ~std::size_t{3};
        std::vector<std::uint8_t> chunk(8 + 4 + padded, 0);
        writeText(chunk, 0, "xid6", 4);
        // Leaves out the chunk's own 8-byte header, so "Long" gives 12.
        writeLittleEndian(chunk, 4, std::uint32_t(4 + padded), 4);
        chunk[8] = 0x01;  // the title, as text
        chunk[9] = 1;
        // The item's length is the unpadded one, 5 for "Long".
        writeLittleEndian(chunk, 10, std::uint32_t(textSize), 2);
        writeText(chunk, 12, title, title.size());
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

}  // namespace corvalen::testing
