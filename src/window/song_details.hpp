#pragma once

// What hovering a name in the file list shows, in both faces: the whole name, which the list's
// fixed width may cut, and for an SPC file what its tag says about the song.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvalen::window {

// The lines for `file`, shown as `shownName` (UTF-8): the name, then "Title: ...", "Game: ...",
// "Artist: ..." and "Length: 3:05" where the tag has them. Only the file's tag bytes are read;
// a save state, a file that is no SPC or one that can't be read gives the name alone. Every
// control character is shown as a visible escape, so none acts where the lines are shown.
std::vector<std::string> songDetailLines(const std::filesystem::path& file,
                                         const std::string& shownName);

// A play time as "3:05", or "1:02:03" from an hour on.
std::string playTime(std::uint64_t milliseconds);

}  // namespace corvalen::window
