/*
 * Turns the entries found in a folder into a FolderListing. Both readers convert the folder to a
 * file system path, pass the cancel check down to the search, and bring names back through
 * fromPlatformText, which keeps bytes that aren't valid UTF-8 where names are bytes.
 */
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

FolderListing listSubfolders(const QString& folder, const CancelCheck& cancelled) {
    FolderListing listing;
    const std::vector<Subfolder> found = listedSubfolders(toFileSystemPath(folder), cancelled);
    listing.names.reserve(static_cast<qsizetype>(found.size()));
    listing.archive.reserve(static_cast<qsizetype>(found.size()));
    // Both lists grow together, so archive[i] always belongs to names[i], as
    // DirectoryList::showSubfolders expects.
    for (const Subfolder& subfolder : found) {
        listing.names.append(fromPlatformText(subfolder.name));
        listing.archive.append(subfolder.archive);
    }
    return listing;
}

FolderListing listMatchingFiles(const QString& folder, const QString& patternList,
                                const CancelCheck& cancelled) {
    return {shownNames(listedEntryNames(toFileSystemPath(folder), EntryKind::MatchingFile,
                                        patternList.toStdString(), cancelled)),
            {}};
}

}  // namespace corvalen::window
