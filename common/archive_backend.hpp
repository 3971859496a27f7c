#pragma once

// What ArchiveReader asks of the library that reads one kind of archive. The reader itself
// makes every refusal (too large, encrypted) and every message; a backend lists and unpacks.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive.hpp"

namespace corvalen {

class ArchiveBackend {
  public:
    virtual ~ArchiveBackend() = default;
    // Every file member, in the archive's order.
    std::vector<ArchiveMember> members;

    // Unpacks member `index` into `bytes`; empty when it worked, else why not in plain words.
    virtual std::string unpack(std::size_t index, std::vector<std::uint8_t>& bytes) = 0;

    // What to do with one member of a pass through the archive.
    enum class Step { Skip, Unpack, Stop };
    // Goes through the members in order once: `decide` is asked for each, and each unpacked
    // one is given to `got` with its bytes, or with why it failed.
    virtual void unpackInOrder(
        const std::function<Step(std::size_t index)>& decide,
        const std::function<void(std::size_t index, const std::vector<std::uint8_t>& bytes,
                                 const std::string& whyNot)>& got) = 0;
};

// The backends; each throws ArchiveError (made with `fail`, which adds the archive's name)
// when the archive cannot be opened or listed.
using ArchiveFailure = std::function<ArchiveError(const std::string& why)>;
// RAR 4 and ZIP, through unarr.
std::unique_ptr<ArchiveBackend> openWithUnarr(const std::filesystem::path& path, ArchiveKind kind,
                                              const ArchiveFailure& fail);
// 7z and RAR 5 through libarchive; RAR 4 and ZIP too in a build without unarr.
std::unique_ptr<ArchiveBackend> openWithLibarchive(const std::filesystem::path& path,
                                                   ArchiveKind kind, const ArchiveFailure& fail);

}  // namespace corvalen
