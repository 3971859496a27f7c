#include "window/folder_listing.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/file_system.hpp"
#include "window/file_system_text.hpp"
#include "window/name_pattern.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

// How many entries are read between two looks at the cancel check.
constexpr int kEntriesPerCancelCheck = 1024;

// Calls `take` with the name of every visible entry of `folder` that `wanted` accepts. An
// entry that vanishes or can't be examined midway is skipped rather than ending the listing.
template <typename Wanted>
QStringList collect(const QString& folder, const CancelCheck& cancelled, Wanted wanted) {
    QStringList names;
    std::error_code error;
    fs::directory_iterator it(toFileSystemPath(folder),
                              fs::directory_options::skip_permission_denied, error);
    int sinceCheck = 0;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (++sinceCheck == kEntriesPerCancelCheck) {
            sinceCheck = 0;
            if (cancelled()) return {};
        }
        const std::string name = nameBytes(it->path().filename());
        if (platform::isHiddenEntry(it->path()) || !wanted(*it, name)) continue;
        names.append(fromPlatformText(name));
    }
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
    return collect(folder, cancelled, [](const fs::directory_entry& entry, const std::string&) {
        std::error_code error;
        return entry.is_directory(error);
    });
}

QStringList listMatchingFiles(const QString& folder, const QString& patternList,
                              const CancelCheck& cancelled) {
    const std::string patterns = patternList.toStdString();
    return collect(folder, cancelled,
                   [&patterns](const fs::directory_entry& entry, const std::string& name) {
                       // The name test comes first: it needs no system call.
                       if (!matchesPatternList(name, patterns)) return false;
                       std::error_code error;
                       return entry.is_regular_file(error);
                   });
}

}  // namespace corvalen::window
