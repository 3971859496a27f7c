/*
 * Wraps stored pixel data in a new QIcon at each call; DirectoryList calls each function once and
 * keeps the icons.
 */
#include "window/qt/folder_icons.hpp"

#include <QPixmap>

#include "window/icon_pixels.hpp"

namespace corvalen::window {

QIcon closedFolderIcon() { return QIcon(QPixmap(kClosedFolderPixels)); }

QIcon openFolderIcon() { return QIcon(QPixmap(kOpenFolderPixels)); }

QIcon closedBoxIcon() { return QIcon(QPixmap(kClosedBoxPixels)); }

QIcon openBoxIcon() { return QIcon(QPixmap(kOpenBoxPixels)); }

}  // namespace corvalen::window
