#pragma once

// What hovering a name in the file list shows: the whole name, which the list's fixed width
// may cut, and for an SPC file what its tag says about the song.

#include <QString>

namespace corvalen::window {

// The tooltip for `name` in `folder`, as rich text: the name, then the tag's title, game,
// artist and length where the file has them. Reads only the file's tag bytes; a save state,
// a file that is no SPC or one that cannot be read gives the name alone.
QString songToolTip(const QString& folder, const QString& name);

}  // namespace corvalen::window
