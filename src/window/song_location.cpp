#include "window/song_location.hpp"

#include <filesystem>
#include <system_error>

#include "platform/file_system.hpp"
#include "platform/platform.hpp"
#include "window/archive_folders.hpp"
#include "window/folder_chain.hpp"
#include "window/name_pattern.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

SongLocation findSong(const std::string& argument, const std::string& startFolder,
                      std::string_view patternList) {
    if (argument.empty()) throw platform::PlatformError(kOpenSong, "", "the name given is empty");
    const fs::path given = fromPlatformName(argument);
    const fs::path named =
        given.is_absolute() || startFolder.empty() ? given : fromPlatformName(startFolder) / given;
    const std::string shown = platformName(named);
    // A song nested too deeply for its whole path is reached through its folder.
    const fs::path song =
        named.has_parent_path()
            ? fromPlatformName(platform::usableFolderPath(platformName(named.parent_path()))) /
                  named.filename()
            : named;
    const auto refuse = [&shown](const std::string& reason) {
        throw platform::PlatformError(kOpenSong, shown, reason);
    };

    // A song named through an archive opens the lists inside the archive.
    if (const std::optional<ArchiveSongPlace> inside = archiveSongPlace(named)) {
        if (!matchesPatternList(platformName(fromPlatformName(inside->name).filename()),
                                patternList))
            refuse("the song list shows only files named " + std::string(patternList));
        return {platformName(inside->folder), inside->name};
    }
    const fs::path reached = platform::systemPath(song);
    std::error_code error;
    const fs::file_status status = fs::status(reached, error);
    // The system's own words say why a song can't be reached, as it says them elsewhere.
    if (error) {
        const std::string why = platform::whyUnreadable(reached);
        refuse(why.empty() ? error.message() : why);
    }
    if (fs::is_directory(status)) refuse("it is a folder, not a song");
    if (!fs::is_regular_file(status)) refuse("it is not a regular file");
    if (const std::string why = platform::whyUnreadable(reached); !why.empty()) refuse(why);
    // A set opened from a file manager: the lists open inside it, no song chosen yet.
    if (isArchiveEntry(song)) return {platformName(song), ""};
    // The file list shows only names that match its patterns and are not hidden; a song it
    // would not show could not be selected there, nor played.
    const fs::path name = song.filename();
    if (!matchesPatternList(platformName(name), patternList))
        refuse("the song list shows only files named " + std::string(patternList));
    if (platform::isHiddenEntry(reached)) refuse("it is hidden, and the song list leaves it out");
    return {platformName(song.parent_path()), platformName(name)};
}

}  // namespace corvalen::window
