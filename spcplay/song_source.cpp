#include "song_source.hpp"

#include "archive.hpp"
#include "player_error.hpp"
#include "sound_file.hpp"
#include "system_files.hpp"

namespace corvalen::spcplay {
namespace {

struct Through {
    std::string archiveText;  // the archive's part of the path, as given
    ArchivePath path;
};

std::optional<Through> throughArchive(const std::string& path) {
    if (entryKind(path)) return std::nullopt;
    std::optional<ArchivePath> split = splitArchivePath(pathFromUtf8(path));
    if (!split) return std::nullopt;
    // The member's text is the path's tail, so the archive's is what comes before it.
    std::string archiveText = path.substr(0, path.size() - split->member.size() - 1);
    return Through{std::move(archiveText), std::move(*split)};
}

}  // namespace

SpcSong loadSong(const std::string& path) {
    const std::optional<Through> through = throughArchive(path);
    if (!through) return loadSoundFile(path);
    std::vector<std::uint8_t> bytes;
    try {
        const QuietErrorOutput quiet;
        ArchiveReader reader(through->path.archive, through->archiveText);
        const ArchiveMember* member = reader.find(through->path.member);
        if (!member)
            throw PlayerError("cannot read '" + path + "': the archive '" + through->archiveText +
                              "' holds no file named '" + through->path.member + "'");
        bytes = reader.read(*member);
    } catch (const ArchiveError& error) {
        throw PlayerError(error.what());
    }
    return loadSoundData(bytes, path);
}

std::optional<std::string> archiveHolding(const std::string& path) {
    std::optional<Through> through = throughArchive(path);
    if (!through) return std::nullopt;
    return std::move(through->archiveText);
}

}  // namespace corvalen::spcplay
