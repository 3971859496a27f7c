/*
 * Answers a request for one song's tags by splitting its path into archive and member, then
 * looking the member up in a single kept record of the last archive read in one pass. The record
 * is keyed by path, modification time and size, and a mismatch in any of them has the archive read
 * again. A ZIP bypasses the record: only the member asked for is read.
 */
#include "window/archive_song_tags.hpp"

#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "archive.hpp"
#include "platform/file_system.hpp"
#include "spc_layout.hpp"
#include "window/folder_chain.hpp"
#include "window/name_pattern.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

// The tags of the archive read last, kept while the archive file is unchanged.
struct KeptTags {
    fs::path archive;
    fs::file_time_type changed;
    std::uintmax_t size = 0;
    std::map<std::string, SongTags> songs;
};

std::mutex keptLock;
KeptTags kept;

bool isSong(const std::string& member) {
    // Patterns are matched against the last part only: for "disc/a.spc" the slash is at 4 and
    // "a.spc" is tested.
    const std::size_t slash = member.rfind('/');
    return matchesPatternList(slash == std::string::npos ? member : member.substr(slash + 1),
                              kSoundFilePatterns);
}

std::optional<SongTags> tagsOf(std::span<const std::uint8_t> bytes) {
    if (!looksLikeSpc(bytes)) return std::nullopt;
    return readSpcTags(bytes);
}

}  // namespace

std::optional<SongTags> archiveSongTags(const fs::path& file) {
    const std::optional<ArchivePath> through = splitArchivePath(platform::systemPath(file));
    if (!through) return std::nullopt;
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(through->archive, error);
    const std::uintmax_t size = fs::file_size(through->archive, error);
    if (error) return std::nullopt;
    // Held through the read as well as the lookup, so a second caller waits and can then use what
    // the first one stored.
    const std::lock_guard lock(keptLock);
    if (kept.archive != through->archive || kept.changed != changed || kept.size != size) {
        // Replacing the whole record drops the former archive's songs together with its key, so
        // the map never mixes two archives.
        kept = KeptTags{through->archive, changed, size, {}};
        try {
            ArchiveReader reader(through->archive, platformName(through->archive));
            // A ZIP reads each member on its own; the other kinds are read in one pass.
            if (reader.kind() == ArchiveKind::Zip) {
                const ArchiveMember* member = reader.find(through->member);
                if (!member) return std::nullopt;
                const std::optional<SongTags> tags = tagsOf(reader.read(*member));
                kept.archive.clear();  // nothing kept: the next song is read on its own too
                return tags;
            }
            reader.readEach([](const ArchiveMember& member) { return isSong(member.name); },
                            [](const ArchiveMember& member, std::span<const std::uint8_t> bytes,
                               const std::string& failed) {
                                // A member that failed or isn't an SPC gets no entry, so asking
                                // for it ends at the lookup below with nothing.
                                if (failed.empty())
                                    if (auto tags = tagsOf(bytes)) kept.songs[member.name] = *tags;
                                return true;
                            });
        } catch (const ArchiveError&) {
            return std::nullopt;
        }
    }
    // Keys are full member names, folders included, so equal file names in different folders stay
    // apart.
    const auto found = kept.songs.find(through->member);
    if (found == kept.songs.end()) return std::nullopt;
    return found->second;
}

}  // namespace corvalen::window
