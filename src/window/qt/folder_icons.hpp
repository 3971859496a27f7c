#pragma once

#include <QIcon>

namespace corvalen::window {

// The directory list's pictures: a closed folder for a subfolder, an open one for each folder
// on the current path.
QIcon closedFolderIcon();
QIcon openFolderIcon();
// An archive's: a closed box among the subfolders, an open one when it is on the current path.
QIcon closedBoxIcon();
QIcon openBoxIcon();

}  // namespace corvalen::window
