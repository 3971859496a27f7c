#pragma once

// The song named on the program's command line: where the lists open and which name the file
// list selects there, so that the window starts as if the user had browsed to the song.

#include <QString>

namespace corvalen::window {

struct SongPlace {
    QString folder;  // the song's folder, as the directory list opens it
    QString name;    // the song's name in that folder, byte for byte
};

// Finds the song `argument` names, a relative one from `startFolder`. Throws
// platform::PlatformError, naming the path and the reason, when it is missing, can't be read,
// or is a file the file list would not show (`patternList` and hidden files).
SongPlace locateSong(const QString& argument, const QString& startFolder,
                     const QString& patternList);

}  // namespace corvalen::window
