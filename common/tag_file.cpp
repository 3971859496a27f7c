#include "tag_file.hpp"

#include <fstream>
#include <system_error>
#include <vector>

#include "little_endian.hpp"
#include "read_at.hpp"
#include "spc_layout.hpp"

namespace corvalen {
namespace {

constexpr std::size_t kChunkHeaderSize = 8;

}  // namespace

std::optional<SongTags> readSpcFileTags(const std::filesystem::path& path) {
    // Only a regular file is opened: opening a named pipe would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size < spc_layout::kMinimumFileSize) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<std::uint8_t> header = readAt(file, 0, spc_layout::kRam);
    if (header.size() < spc_layout::kRam || !looksLikeSpc(header)) return std::nullopt;
    // The chunk's own header gives its size; only that much is read, never more than any
    // reader of tags reads (kLargestExtendedTag).
    std::vector<std::uint8_t> extended = readAt(file, spc_layout::kExtendedTag, kChunkHeaderSize);
    if (extended.size() == kChunkHeaderSize) {
        const std::size_t chunkSize =
            std::min<std::size_t>(readLittleEndian(extended, 4, 4), kLargestExtendedTag);
        const std::vector<std::uint8_t> items =
            readAt(file, spc_layout::kExtendedTag + kChunkHeaderSize, chunkSize);
        extended.insert(extended.end(), items.begin(), items.end());
    }
    return readSpcTags(header, extended);
}

}  // namespace corvalen
