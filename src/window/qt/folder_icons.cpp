/*
 * Builds each folder icon anew on every call from the pixel data in icon_pixels.hpp.
 */
#include "window/qt/folder_icons.hpp"

#include <QPixmap>

#include "window/icon_pixels.hpp"

namespace corvalen::window {

QIcon closedFolderIcon() { return QIcon(QPixmap(kClosedFolderPixels)); }

QIcon openFolderIcon() { return QIcon(QPixmap(kOpenFolderPixels)); }

}  // namespace corvalen::window
