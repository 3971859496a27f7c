#include "window/song_argument.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/file_system.hpp"
#include "platform/platform.hpp"
#include "window/file_system_text.hpp"
#include "window/name_pattern.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenSong = "Cannot open the song";

// Opens the file for reading and closes it again: the check that the player will be able to
// read what the user named. Returns the system's error number, 0 when it could be opened.
int openForReading(const fs::path& file) {
    errno = 0;
#ifdef _WIN32
    std::FILE* opened = ::_wfopen(file.c_str(), L"rb");
#else
    std::FILE* opened = std::fopen(file.c_str(), "rb");
#endif
    if (opened == nullptr) return errno != 0 ? errno : EACCES;
    std::fclose(opened);
    return 0;
}

}  // namespace

SongPlace locateSong(const QString& argument, const QString& startFolder,
                     const QString& patternList) {
    if (argument.isEmpty()) throw platform::PlatformError(kOpenSong, "", "the name given is empty");
    const fs::path given = toFileSystemPath(argument);
    const fs::path song = given.is_absolute() || startFolder.isEmpty()
                              ? given
                              : toFileSystemPath(startFolder) / given;
    const std::string shown = toPlatformText(fromFileSystemPath(song));
    const auto refuse = [&shown](const std::string& reason) {
        throw platform::PlatformError(kOpenSong, shown, reason);
    };

    std::error_code error;
    const fs::file_status status = fs::status(song, error);
    if (error) refuse(error.message());
    if (fs::is_directory(status)) refuse("it is a folder, not a song");
    if (!fs::is_regular_file(status)) refuse("it is not a regular file");
    if (const int failure = openForReading(song); failure != 0)
        refuse(std::generic_category().message(failure));
    // The file list shows only names that match its patterns and are not hidden; a song it
    // would not show could not be selected there, nor played.
    const fs::path name = song.filename();
    if (!matchesPatternList(nameBytes(name), patternList.toStdString()))
        refuse("the song list shows only files named " + patternList.toStdString());
    if (platform::isHiddenEntry(song)) refuse("it is hidden, and the song list leaves it out");
    return {fromFileSystemPath(song.parent_path()), fromFileSystemPath(name)};
}

}  // namespace corvalen::window
