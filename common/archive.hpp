#pragma once

// Songs inside RAR (and RSN, a RAR renamed), 7z and ZIP archives, for both programs: telling an
// archive by its first bytes, listing its members and reading one into memory. Nothing is ever
// unpacked to disk, and a member's name is only ever data: shown, compared, never used to make
// a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvalen {

enum class ArchiveKind { Rar, Rar5, SevenZip, Zip };

// The archive kind that `firstBytes` (a file's first 8 bytes or more) begin; nothing for none.
std::optional<ArchiveKind> archiveKindOf(std::span<const std::uint8_t> firstBytes);

// The kind of archive the regular file at `path` (links followed) is; nothing for anything
// else, or a file that cannot be read.
std::optional<ArchiveKind> archiveKindOfFile(const std::filesystem::path& path);

// The kind's name for messages: "RAR", "RAR 5", "7z", "ZIP".
const char* archiveKindName(ArchiveKind kind);

// Songs and save states are a few hundred KiB; a member declared larger is refused before any
// of it is unpacked, so that a small archive cannot make a program allocate gigabytes.
inline constexpr std::uint64_t kLargestArchiveMember = 16 * 1024 * 1024;

// One file inside an archive.
struct ArchiveMember {
    // Its path inside the archive, folders separated by '/', as UTF-8: stored UTF-8 names as
    // they are, others decoded as tag text is (UTF-8 when valid, else Shift-JIS, else Latin-1).
    std::string name;
    std::uint64_t size = 0;  // unpacked, as the archive declares it
    bool encrypted = false;  // where the archive's headers tell it (RAR, ZIP)
    std::int64_t entry = 0;  // where the reading library finds it again
};

// What failed, in plain words naming the archive (and the member, where there is one); `reason`
// is the why alone, for messages that name the archive themselves.
class ArchiveError : public std::runtime_error {
  public:
    ArchiveError(const std::string& message, std::string reason)
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

// An archive opened for reading: listed once when opened. Not for use by two threads at once.
class ArchiveReader {
  public:
    // Opens and lists the archive at `path`; `shownName` names it in messages. Throws
    // ArchiveError when it is no archive of a kind read here, or cannot be listed.
    explicit ArchiveReader(const std::filesystem::path& path, std::string shownName);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    ArchiveKind kind() const;
    // Every file member, in the archive's order (folders are not members).
    const std::vector<ArchiveMember>& members() const;
    // The first member named exactly `name`; nullptr when there is none.
    const ArchiveMember* find(std::string_view name) const;
    // The whole member in memory. Throws ArchiveError naming the member and why (too large,
    // encrypted, damaged, cut short).
    std::vector<std::uint8_t> read(const ArchiveMember& member);
    // Reads the members `wanted` accepts in one pass in the archive's order (a solid archive
    // is then unpacked once, not once per member), giving each to `take`; a member that
    // cannot be read is given with its error text instead of bytes. Stops when `take` says no.
    void readEach(
        const std::function<bool(const ArchiveMember&)>& wanted,
        const std::function<bool(const ArchiveMember&, std::span<const std::uint8_t> bytes,
                                 const std::string& error)>& take);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// A path that leads through an archive: the archive file, and the member's name inside it.
struct ArchivePath {
    std::filesystem::path archive;
    std::string member;  // '/'-separated, UTF-8
};

// How `path` leads into an archive: when no entry of that name exists, its longest leading
// part (ending before a separator) that is a regular file with an archive's first bytes is the
// archive and the rest names the member. Nothing when such a file exists, or no part is one.
std::optional<ArchivePath> splitArchivePath(const std::filesystem::path& path);

// A path from UTF-8 text (the player's arguments, on every system).
std::filesystem::path pathFromUtf8(std::string_view utf8);

}  // namespace corvalen
