#pragma once

// Reading one folder for the directory and file lists. These run on a worker thread: a folder
// of a hundred thousand files takes longer than a frame to read.

#include <QList>
#include <QString>
#include <QStringList>

#include "window/folder_chain.hpp"

namespace corvalen::window {

// One folder as read for a list: the names it shows, in the lists' order, and for the
// directory list which of them are archives, told while the folder was read so that showing
// them takes no look at the disk on the window's thread.
struct FolderListing {
    QStringList names;
    QList<bool> archive;  // one for each name for subfolders; empty for files
};

// The subfolders of `folder` (links to folders included) and the archives opened like them,
// hidden ones left out, in the lists' order.
FolderListing listSubfolders(const QString& folder, const CancelCheck& cancelled);

// The files of `folder` whose names match `patternList`, hidden ones left out, in the lists' order.
FolderListing listMatchingFiles(const QString& folder, const QString& patternList,
                                const CancelCheck& cancelled);

}  // namespace corvalen::window
