#include "window/qt/folder_listing.hpp"

#include <string>
#include <vector>

#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

namespace {

QStringList shownNames(const std::vector<std::string>& found) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(found.size()));
    for (const std::string& name : found) names.append(fromPlatformText(name));
    return names;
}

}  // namespace

QStringList listSubfolders(const QString& folder, const CancelCheck& cancelled) {
    return shownNames(listedEntryNames(toFileSystemPath(folder), EntryKind::Folder, {}, cancelled));
}

QStringList listMatchingFiles(const QString& folder, const QString& patternList,
                              const CancelCheck& cancelled) {
    return shownNames(listedEntryNames(toFileSystemPath(folder), EntryKind::MatchingFile,
                                       patternList.toStdString(), cancelled));
}

}  // namespace corvalen::window
