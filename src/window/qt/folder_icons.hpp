#pragma once

#include <QIcon>

namespace corvalen::window {

// The directory list's pictures: a closed folder for a subfolder, an open one for each folder
// on the current path.
QIcon closedFolderIcon();
QIcon openFolderIcon();

}  // namespace corvalen::window
