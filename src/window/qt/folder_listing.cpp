/*
 * Lists one folder by converting its Qt path, letting visibleEntryNames collect the names, then
 * sorting them and turning them into Qt text. The cancel check reaches only the collecting;
 * sorting and conversion run to their end.
 */
#include "window/qt/folder_listing.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

// In the window core's order, the one the Windows face shows too.
QStringList sortedNames(std::vector<std::string> found) {
    sortNames(found);
    QStringList names;
    names.reserve(static_cast<qsizetype>(found.size()));
    for (const std::string& name : found) names.append(fromPlatformText(name));
    return names;
}

}  // namespace

bool folderStillExists(const QString& folder) {
    std::error_code error;
    // With an error_code the check returns false instead of throwing, so a folder that can't be
    // examined counts as gone.
    return fs::is_directory(toFileSystemPath(folder), error);
}

QStringList listSubfolders(const QString& folder, const CancelCheck& cancelled) {
    return sortedNames(
        visibleEntryNames(toFileSystemPath(folder), EntryKind::Folder, {}, cancelled));
}

QStringList listMatchingFiles(const QString& folder, const QString& patternList,
                              const CancelCheck& cancelled) {
    return sortedNames(visibleEntryNames(toFileSystemPath(folder), EntryKind::MatchingFile,
                                         patternList.toStdString(), cancelled));
}

}  // namespace corvalen::window
