#pragma once

// Reading one folder for the directory and file lists. These run on a worker thread: a folder
// of a hundred thousand files takes longer than a frame to read.

#include <QString>
#include <QStringList>

#include "window/folder_chain.hpp"

namespace corvalen::window {

// The subfolders of `folder` (links to folders included), hidden ones left out, in the lists'
// order.
QStringList listSubfolders(const QString& folder, const CancelCheck& cancelled);

// The files of `folder` whose names match `patternList`, hidden ones left out, in the lists' order.
QStringList listMatchingFiles(const QString& folder, const QString& patternList,
                              const CancelCheck& cancelled);

}  // namespace corvalen::window
