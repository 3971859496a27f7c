#include "archive_headers.hpp"

#include "little_endian.hpp"

namespace corvalen::archive_headers {
namespace {

// RAR 4 block types and header flags.
constexpr std::uint8_t kRarMainHeader = 0x73;
constexpr std::uint8_t kRarFileHeader = 0x74;
constexpr std::uint32_t kRarMainPassword = 0x0080;
constexpr std::uint32_t kRarFilePassword = 0x0004;
constexpr std::uint32_t kRarFileLarge = 0x0100;
constexpr std::uint32_t kRarFileUnicode = 0x0200;
constexpr std::uint8_t kRarEndOfArchive = 0x7B;
constexpr std::uint32_t kRarMainSolid = 0x0008;
constexpr std::uint32_t kRarFileSolid = 0x0010;
constexpr std::uint32_t kRarLongBlock = 0x8000;  // the data's size follows the base header
constexpr std::size_t kRarBaseHeaderSize = 7;
constexpr std::size_t kRarSignatureSize = 7;
constexpr std::size_t kRarFileFixedSize = 32;

// ZIP's central directory header.
constexpr std::size_t kZipCentralFixedSize = 46;
constexpr std::size_t kZipLocalFixedSize = 30;
constexpr std::uint32_t kZipEncrypted = 0x0001;
constexpr std::uint32_t kZipStrongEncryption = 0x0040;
constexpr std::uint32_t kZipUtf8Name = 0x0800;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;

std::uint64_t le(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    return readLittleEndian(bytes, offset, count);
}

}  // namespace

std::optional<EntryHeader> rarFileHeader(std::span<const std::uint8_t> bytes,
                                         std::uint64_t headerOffset) {
    if (bytes.size() < kRarFileFixedSize || bytes[2] != kRarFileHeader) return std::nullopt;
    const auto flags = std::uint32_t(le(bytes, 3, 2));
    const std::uint64_t headerSize = le(bytes, 5, 2);
    std::uint64_t packed = le(bytes, 7, 4);
    const std::size_t nameSize = std::size_t(le(bytes, 26, 2));
    std::size_t nameAt = kRarFileFixedSize;
    if (flags & kRarFileLarge) {
        if (bytes.size() < kRarFileFixedSize + 8) return std::nullopt;
        packed |= le(bytes, 32, 4) << 32;
        nameAt += 8;
    }
    if (bytes.size() < nameAt + nameSize) return std::nullopt;
    EntryHeader header;
    header.name.assign(bytes.begin() + std::ptrdiff_t(nameAt),
                       bytes.begin() + std::ptrdiff_t(nameAt + nameSize));
    header.nameIsUnicode = (flags & kRarFileUnicode) != 0;
    header.encrypted = (flags & kRarFilePassword) != 0;
    header.dataEnd = headerOffset + headerSize + packed;
    return header;
}

bool rarHeadersEncrypted(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRarSignatureSize + 5 || bytes[kRarSignatureSize + 2] != kRarMainHeader)
        return false;
    return (le(bytes, kRarSignatureSize + 3, 2) & kRarMainPassword) != 0;
}

bool rarIsSolid(
    const std::function<std::vector<std::uint8_t>(std::uint64_t, std::size_t)>& readAt) {
    std::uint64_t at = kRarSignatureSize;
    while (true) {
        const std::vector<std::uint8_t> block = readAt(at, kRarFileFixedSize + 8);
        if (block.size() < kRarBaseHeaderSize) return false;
        const std::uint8_t type = block[2];
        const auto flags = std::uint32_t(le(block, 3, 2));
        const std::uint64_t headerSize = le(block, 5, 2);
        if (type == kRarMainHeader && (flags & kRarMainSolid)) return true;
        if (type == kRarFileHeader && (flags & kRarFileSolid)) return true;
        if (type == kRarEndOfArchive || headerSize < kRarBaseHeaderSize) return false;
        std::uint64_t data = 0;
        if (type == kRarFileHeader) {
            if (block.size() < kRarFileFixedSize) return false;
            data = le(block, 7, 4);
            if (flags & kRarFileLarge) {
                if (block.size() < kRarFileFixedSize + 8) return false;
                data |= std::uint64_t(le(block, 32, 4)) << 32;
            }
        } else if (flags & kRarLongBlock) {
            if (block.size() < kRarBaseHeaderSize + 4) return false;
            data = le(block, 7, 4);
        }
        // Each step moves on by at least the base header, so the walk ends with the file.
        at += headerSize + data;
    }
}

std::optional<EntryHeader> zipCentralHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kZipCentralFixedSize || le(bytes, 0, 4) != 0x02014B50) return std::nullopt;
    const auto flags = std::uint32_t(le(bytes, 8, 2));
    const std::uint64_t packed = le(bytes, 20, 4);
    const std::size_t nameSize = std::size_t(le(bytes, 28, 2));
    const std::uint64_t localOffset = le(bytes, 42, 4);
    if (bytes.size() < kZipCentralFixedSize + nameSize) return std::nullopt;
    EntryHeader header;
    header.name.assign(bytes.begin() + std::ptrdiff_t(kZipCentralFixedSize),
                       bytes.begin() + std::ptrdiff_t(kZipCentralFixedSize + nameSize));
    header.nameIsUnicode = (flags & kZipUtf8Name) != 0;
    header.encrypted = (flags & (kZipEncrypted | kZipStrongEncryption)) != 0;
    // The local header's own name and extra field come on top: this is the least it can be.
    if (packed != kZip64Marker && localOffset != kZip64Marker)
        header.dataEnd = localOffset + kZipLocalFixedSize + nameSize + packed;
    return header;
}

}  // namespace corvalen::archive_headers
