#pragma once

// The song named on the program's command line: where the lists open and which name the file
// list selects there, so that the window starts as if the user had browsed to the song.

#include <string>
#include <string_view>

namespace corvalen::window {

struct SongLocation {
    std::string folder;  // platform text: the song's folder, as the directory list opens it
    std::string name;    // platform text: the song's name in that folder, byte for byte
};

// Finds the song `argument` (platform text) names, a relative one from `startFolder`. Throws
// platform::PlatformError, naming the path and the reason, when it is missing, can't be read,
// or is a file the file list would not show (`patternList` and hidden files). An archive
// (archive_folders.hpp) named itself opens the lists inside it, with no name to select. A song
// named through an archive is not looked for here: the archive is read off the window's
// thread by the lists, which find whether it can be read and holds the song.
SongLocation findSong(const std::string& argument, const std::string& startFolder,
                      std::string_view patternList);

}  // namespace corvalen::window
