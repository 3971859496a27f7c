#pragma once

// Archives made by the tests themselves: ZIP and 7z by Debian's bsdtar and 7z from a folder,
// and RAR 4 by a small writer of ours that stores its members unpacked (no free tool writes
// RAR), laid out as the format's published description gives it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::testing {

struct RarMember {
    std::string name;  // the stored bytes of its name, '\' between folders as RAR has it
    std::vector<std::uint8_t> data;
    std::optional<std::uint64_t> declaredSize;  // an unpacked size other than the data's
    bool encrypted = false;                     // marked encrypted (the data stays plain)
};
inline RarMember rarMember(std::string name, std::vector<std::uint8_t> data,
                           std::optional<std::uint64_t> declaredSize = {}, bool encrypted = false) {
    return RarMember{std::move(name), std::move(data), declaredSize, encrypted};
}

struct RarLayout {
    bool encryptedHeaders = false;  // its headers (names too) marked encrypted
    // Marked solid, as the RAR program marks a solid archive: the archive in its main header,
    // and each member after the first as unpacked with the ones before it. The members are
    // still stored, so a reader that takes the marks at their word reads them as they are.
    bool solid = false;
};

// A RAR 4 archive holding `members` stored, laid out as `layout` says.
std::vector<std::uint8_t> storedRar(const std::vector<RarMember>& members,
                                    const RarLayout& layout = {});

// Where each member's data begins in what storedRar made of `members`.
std::vector<std::size_t> storedRarDataOffsets(const std::vector<RarMember>& members);

// Packs the files `names` (relative to `folder`, kept as the members' names) into `archive`
// with `tool` ("bsdtar" for ZIP, or "7z") and its extra arguments; throws std::runtime_error
// with the tool's output when it fails. Under Wine the tools are the host's, started through
// Wine (win32/pack_files.cpp).
void packFiles(const std::string& tool, const std::string& folder, const std::string& archive,
               const std::vector<std::string>& names, const std::vector<std::string>& extra = {});

// The words that pack `names` into the archive `target` (a full path) with `tool`, run in the
// folder that holds them.
std::vector<std::string> packCommand(const std::string& tool, const std::string& target,
                                     const std::vector<std::string>& names,
                                     const std::vector<std::string>& extra);

}  // namespace corvalen::testing
