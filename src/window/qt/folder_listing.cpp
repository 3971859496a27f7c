#include "window/qt/folder_listing.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

QStringList sortedNames(const std::vector<std::string>& found) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(found.size()));
    for (const std::string& name : found) names.append(fromPlatformText(name));
    sortNames(names);
    return names;
}

}  // namespace

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

bool folderStillExists(const QString& folder) {
    std::error_code error;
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
