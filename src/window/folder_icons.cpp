#include "window/folder_icons.hpp"

#include <QPixmap>

namespace corvalen::window {

namespace {

// Drawn here rather than taken from the desktop's icon theme: looking a themed icon up searches
// hundreds of icon folders on disk, which would slow the window's start for two small pictures.
const char* const kClosedFolder[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "Y c #FFFF00",
    "o c #808000",      "W c #FFFFFF",      "................", "................",
    "..kkkkk.........", ".kYYYYYk........", "kYWYYYYYkkkkkkk.", "kWYYYYYYYYYYYYok",
    "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok",
    "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kooooooooooooook",
    ".kkkkkkkkkkkkkk.", "................"};

const char* const kOpenFolder[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "Y c #FFFF00",
    "o c #808000",      "W c #FFFFFF",      "................", "................",
    "..kkkkk.........", ".kYYYYYk........", "kYWYYYYYkkkkkkk.", "kWYYYYYYYYYYYYk.",
    "kYYYkkkkkkkkkkkk", "kYYkWWWWWWWWWWWk", "kYkWYYYYYYYYYYk.", "kYkWYYYYYYYYYYk.",
    "kkWYYYYYYYYYYk..", "kkWYYYYYYYYYYk..", "kWYYYYYYYYYYk...", "kWYYYYYYYYYYk...",
    "kkkkkkkkkkkkk...", "................"};

}  // namespace

QIcon closedFolderIcon() { return QIcon(QPixmap(kClosedFolder)); }

QIcon openFolderIcon() { return QIcon(QPixmap(kOpenFolder)); }

}  // namespace corvalen::window
