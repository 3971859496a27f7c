#include <array>
#include <fstream>
#include <system_error>

#include "archive.hpp"
#include "system_path.hpp"

namespace corvalen {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    if (bytes.size() < signature.size()) return false;
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (bytes[i] != std::uint8_t(signature[i])) return false;
    return true;
}

}  // namespace

std::optional<ArchiveKind> archiveKindOf(std::span<const std::uint8_t> firstBytes) {
    using namespace std::string_view_literals;
    if (startsWith(firstBytes, "Rar!\x1A\x07\x00"sv)) return ArchiveKind::Rar;
    if (startsWith(firstBytes, "Rar!\x1A\x07\x01\x00"sv)) return ArchiveKind::Rar5;
    if (startsWith(firstBytes, "7z\xBC\xAF\x27\x1C"sv)) return ArchiveKind::SevenZip;
    // A ZIP begins with its first member's local header, or, holding nothing, with the end of
    // its central directory.
    if (startsWith(firstBytes, "PK\x03\x04"sv) || startsWith(firstBytes, "PK\x05\x06"sv))
        return ArchiveKind::Zip;
    return std::nullopt;
}

std::optional<ArchiveKind> archiveKindOfFile(const std::filesystem::path& path) {
    // Only a regular file is opened: opening a named pipe would wait for a writer.
    std::error_code error;
    const std::filesystem::path named = systemPath(path);
    if (!std::filesystem::is_regular_file(named, error)) return std::nullopt;
    std::ifstream file(named, std::ios::binary);
    std::array<std::uint8_t, 8> first{};
    file.read(reinterpret_cast<char*>(first.data()), first.size());
    return archiveKindOf(std::span(first.data(), std::size_t(file.gcount())));
}

const char* archiveKindName(ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::Rar:
            return "RAR";
        case ArchiveKind::Rar5:
            return "RAR 5";
        case ArchiveKind::SevenZip:
            return "7z";
        case ArchiveKind::Zip:
            return "ZIP";
    }
    return "unknown";
}

}  // namespace corvalen
