#pragma once

// What hovering a name in the file list shows: the whole name, which the list's fixed width
// may cut, and for an SPC file what its tag says about the song.

#include <QString>
#include <string>
#include <vector>

namespace corvalen::window {

// The tooltip showing `lines` (songDetailLines: the name, then the tag's title, game, artist
// and length where the file has them), as rich text with every line kept whole.
QString songToolTip(const std::vector<std::string>& lines);

}  // namespace corvalen::window
