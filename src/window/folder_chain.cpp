#include "window/folder_chain.hpp"

#include <algorithm>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/file_system.hpp"
#include "platform/name_case.hpp"
#include "platform/platform.hpp"
#include "window/archive_folders.hpp"
#include "window/name_pattern.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

// How many entries are read between two looks at the cancel check.
constexpr int kEntriesPerCancelCheck = 1024;

// One of each pair serves each kind of system: names are bytes on Linux and UTF-16 on
// Windows, where platform text is UTF-8.
template <typename Path>
std::string platformText(const Path& path) {
    if constexpr (std::is_same_v<typename Path::string_type, std::string>) {
        return path.native();
    } else {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
}

template <typename Path>
Path nativePath(const std::string& text) {
    if constexpr (std::is_same_v<typename Path::string_type, std::string>) {
        return Path(text);
    } else {
        return Path(std::u8string(text.begin(), text.end()));
    }
}

}  // namespace

std::string platformName(const fs::path& path) { return platformText(path); }

fs::path fromPlatformName(const std::string& text) { return nativePath<fs::path>(text); }

fs::path cleanFolderPath(const fs::path& folder) {
    std::error_code error;
    fs::path cleaned = fs::absolute(folder, error);
    // A path that can't be made absolute (none at all, or a relative one while the current
    // folder has gone) stays as given: the check that the folder can be read then says why it
    // can't, where an exception of the library's own would end the program.
    if (error) cleaned = folder;
    cleaned = cleaned.lexically_normal();
    if (cleaned.has_relative_path() && !cleaned.has_filename()) cleaned = cleaned.parent_path();
    return cleaned;
}

std::vector<FolderEntry> folderChain(const fs::path& folder) {
    // The system's own path rules find the root as the system names it, and keep every name's
    // bytes as they are on disk.
    std::vector<fs::path> chain{folder};
    while (chain.front().has_relative_path())
        chain.insert(chain.begin(), chain.front().parent_path());
    std::vector<FolderEntry> entries;
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        const fs::path& step = chain[depth];
        const std::string name = platformName(depth == 0 ? step : step.filename());
        entries.push_back(
            {step, name, static_cast<int>(depth), true, depth > 0 && isArchiveEntry(step)});
    }
    return entries;
}

std::vector<FolderEntry> subfolderEntries(const fs::path& folder,
                                          const std::vector<Subfolder>& subfolders) {
    const int depth = static_cast<int>(folderChain(folder).size());
    std::vector<FolderEntry> entries;
    for (const Subfolder& subfolder : subfolders) {
        entries.push_back({folder / fromPlatformName(subfolder.name), subfolder.name, depth, false,
                           subfolder.archive});
    }
    return entries;
}

namespace {

// The visible entries of `folder` of the kind, in the folder's order; for folders, each told
// folder or archive as it is met.
std::vector<Subfolder> visibleEntries(const fs::path& folder, EntryKind kind,
                                      std::string_view patternList, const CancelCheck& cancelled) {
    // A folder inside an archive is listed from the archive; an archive inside one is a file
    // of it, never entered, so nothing listed there is an archive.
    if (const std::optional<ArchiveFolder> inside = archiveFolderOf(folder)) {
        std::vector<Subfolder> entries;
        try {
            for (std::string& name : archiveEntryNames(*inside, kind, patternList))
                entries.push_back({std::move(name), false});
        } catch (const platform::PlatformError&) {
            return {};
        }
        return entries;
    }
    std::vector<Subfolder> entries;
    int sinceCheck = 0;
    bool abandoned = false;
    platform::readFolder(platform::systemPath(folder), [&](const platform::FolderItem& item) {
        if (++sinceCheck == kEntriesPerCancelCheck) {
            sinceCheck = 0;
            if (cancelled()) {
                abandoned = true;
                return false;
            }
        }
        std::string name = platformName(item.name());
        if (item.hidden()) return true;
        if (kind == EntryKind::Folder) {
            // Archives stand among the subfolders: told by their names first, which needs no
            // look at the entry, then by their first bytes.
            if (item.isFolder())
                entries.push_back({std::move(name), false});
            else if (hasArchiveName(name) && item.isFile() && startsAsArchive(folder / item.name()))
                entries.push_back({std::move(name), true});
        } else if (matchesPatternList(name, patternList) && item.isFile()) {
            entries.push_back({std::move(name), false});
        }
        return true;
    });
    if (abandoned) return {};
    return entries;
}

// Sorts `entries` by the name `nameOf` gives: by code point with every letter made small
// (platform::lowerCaseName), ties by the exact name.
template <typename Entry, typename NameOf>
void sortByName(std::vector<Entry>& entries, NameOf nameOf) {
    // Each name made small once, not at every comparison.
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keyed.emplace_back(platform::lowerCaseName(nameOf(entries[i])), i);
    // Byte order of UTF-8 is the order of its code points; equal small forms go by the exact
    // name, so the order never depends on the order the folder gave.
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return nameOf(entries[a.second]) < nameOf(entries[b.second]);
    });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keyed) sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

}  // namespace

std::vector<std::string> visibleEntryNames(const fs::path& folder, EntryKind kind,
                                           std::string_view patternList,
                                           const CancelCheck& cancelled) {
    std::vector<std::string> names;
    for (Subfolder& entry : visibleEntries(folder, kind, patternList, cancelled))
        names.push_back(std::move(entry.name));
    return names;
}

std::vector<std::string> listedEntryNames(const fs::path& folder, EntryKind kind,
                                          std::string_view patternList,
                                          const CancelCheck& cancelled) {
    std::vector<std::string> names = visibleEntryNames(folder, kind, patternList, cancelled);
    sortNames(names);
    return names;
}

std::vector<Subfolder> listedSubfolders(const fs::path& folder, const CancelCheck& cancelled) {
    std::vector<Subfolder> subfolders = visibleEntries(folder, EntryKind::Folder, {}, cancelled);
    sortByName(subfolders,
               [](const Subfolder& subfolder) -> const std::string& { return subfolder.name; });
    return subfolders;
}

void sortNames(std::vector<std::string>& names) {
    sortByName(names, [](const std::string& name) -> const std::string& { return name; });
}

int driveHolding(std::string_view path, const std::vector<std::string>& roots, char separator) {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        std::string root = roots[i];
        if (root.empty()) continue;
        const bool whole = path == root;
        if (root.back() != separator) root += separator;
        const bool holds = whole || path.substr(0, root.size()) == root;
        if (holds && (best < 0 || roots[i].size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = roots[i].size();
        }
    }
    return best;
}

}  // namespace corvalen::window
