#include "window/qt/song_argument.hpp"

#include "window/qt/file_system_text.hpp"
#include "window/song_location.hpp"

namespace corvalen::window {

SongPlace locateSong(const QString& argument, const QString& startFolder,
                     const QString& patternList) {
    const SongLocation found =
        findSong(toPlatformText(argument), toPlatformText(startFolder), patternList.toStdString());
    return {fromPlatformText(found.folder), fromPlatformText(found.name)};
}

}  // namespace corvalen::window
