#include "test_archives.hpp"

#include <array>
#include <filesystem>
#include <stdexcept>

namespace corvalen::testing {
namespace {

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A block: its CRC (the low half of the CRC-32 of everything after the CRC field), then `rest`.
void putBlock(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& rest) {
    put(out, crc32(rest.data(), rest.size()) & 0xFFFF, 2);
    out.insert(out.end(), rest.begin(), rest.end());
}

constexpr std::size_t kFileHeaderSize = 32;

}  // namespace

std::vector<std::uint8_t> storedRar(const std::vector<RarMember>& members,
                                    const RarLayout& layout) {
    std::vector<std::uint8_t> out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
    std::vector<std::uint8_t> main = {0x73};
    // Flags: 0x0080 headers encrypted, 0x0008 solid.
    put(main, (layout.encryptedHeaders ? 0x0080 : 0) | (layout.solid ? 0x0008 : 0), 2);
    put(main, 13, 2);
    put(main, 0, 6);  // reserved
    putBlock(out, main);
    for (const RarMember& member : members) {
        std::vector<std::uint8_t> header = {0x74};
        // Always a long block (the packed size follows); 0x0004: encrypted; 0x0010: unpacked
        // with the members before it.
        const bool followsOthers = layout.solid && &member != &members.front();
        put(header, 0x8000 | (member.encrypted ? 0x0004 : 0) | (followsOthers ? 0x0010 : 0), 2);
        put(header, kFileHeaderSize + member.name.size(), 2);
        put(header, member.data.size(), 4);                                // packed size
        put(header, member.declaredSize.value_or(member.data.size()), 4);  // unpacked size
        header.push_back(0);                                               // made on MS-DOS
        put(header, crc32(member.data.data(), member.data.size()), 4);
        put(header, 0x5A210000, 4);  // a DOS date and time in 2025
        header.push_back(29);        // needs version 2.9 to unpack
        header.push_back(0x30);      // stored
        put(header, member.name.size(), 2);
        put(header, 0x20, 4);  // the archive attribute
        header.insert(header.end(), member.name.begin(), member.name.end());
        putBlock(out, header);
        out.insert(out.end(), member.data.begin(), member.data.end());
    }
    putBlock(out, {0x7B, 0x00, 0x40, 0x07, 0x00});  // end of archive
    return out;
}

std::vector<std::size_t> storedRarDataOffsets(const std::vector<RarMember>& members) {
    std::vector<std::size_t> offsets;
    std::size_t at = 7 + 13;
    for (const RarMember& member : members) {
        at += kFileHeaderSize + member.name.size();
        offsets.push_back(at);
        at += member.data.size();
    }
    return offsets;
}

std::vector<std::string> packCommand(const std::string& tool, const std::string& target,
                                     const std::vector<std::string>& names,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> command;
    if (tool == "7z") {
        command = {"7z", "a", "-bd", target};
        command.insert(command.end(), extra.begin(), extra.end());
        command.push_back("--");
    } else {
        command = {"bsdtar", "--format", "zip", "-cf", target};
        command.insert(command.end(), extra.begin(), extra.end());
    }
    command.insert(command.end(), names.begin(), names.end());
    return command;
}

}  // namespace corvalen::testing
