#pragma once

// The browsing chain without a toolkit: the folders from a root down to the open folder, the
// entries a folder shows (subfolders, or the files whose names match the list's patterns), the
// order the lists show names in, and which drive holds a path. Names are platform text: the
// file system's own bytes on Linux, UTF-8 on Windows.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalen::window {

// Asked now and then during a long listing; returning true abandons it.
using CancelCheck = std::function<bool()>;

// One entry of the directory list.
struct FolderEntry {
    std::filesystem::path path;  // the folder itself
    std::string name;            // as the list shows it: the root whole, below it the last part
    int depth;                   // how far below the root
    bool open;                   // on the way to the open folder (or that folder itself)
    bool archive;                // an archive opened like a folder (archive_folders.hpp)
};

// The folders from the root (as the system names it: "/" here, "C:\" on Windows) down to
// `folder`, each open; `folder` must be absolute.
std::vector<FolderEntry> folderChain(const std::filesystem::path& folder);

// One subfolder a listing found: a folder, or an archive to open like one. Which it is was
// told while the folder was read, so that showing it takes no further look at the disk.
struct Subfolder {
    std::string name;
    bool archive;
    bool operator==(const Subfolder&) const = default;
};

// The closed entries for the `subfolders` of `folder`, one level below its chain.
std::vector<FolderEntry> subfolderEntries(const std::filesystem::path& folder,
                                          const std::vector<Subfolder>& subfolders);

enum class EntryKind { Folder, MatchingFile };

// The names of the visible entries of `folder` of the given kind (for files: those whose
// names match `patternList`), in the order the folder gives them. An entry that vanishes or
// can't be examined midway is skipped rather than ending the listing; an abandoned or
// unreadable folder gives none.
std::vector<std::string> visibleEntryNames(const std::filesystem::path& folder, EntryKind kind,
                                           std::string_view patternList,
                                           const CancelCheck& cancelled);

// The names visibleEntryNames gives, in the order the lists show them (sortNames).
std::vector<std::string> listedEntryNames(const std::filesystem::path& folder, EntryKind kind,
                                          std::string_view patternList,
                                          const CancelCheck& cancelled);

// The subfolders of `folder` as the directory list shows them: the folders and archives
// visibleEntryNames gives, in the lists' order, each told folder or archive. An archive is
// told by its first bytes, read once per entry here, on the thread that lists.
std::vector<Subfolder> listedSubfolders(const std::filesystem::path& folder,
                                        const CancelCheck& cancelled);

// Sorts names as both faces' lists show them: by code point with every letter made small
// (platform::lowerCaseName, the system's Unicode case tables), ties by the exact name.
void sortNames(std::vector<std::string>& names);

// The index of the root among `roots` that holds `path` (the longest that does), or -1.
int driveHolding(std::string_view path, const std::vector<std::string>& roots, char separator);

// `folder` as the directory list holds it: absolute, without "." or "..", and without a
// separator at its end unless it is a root ("C:\Music\" and "C:\Music" are one folder).
std::filesystem::path cleanFolderPath(const std::filesystem::path& folder);

// A name or path as platform text, and back.
std::string platformName(const std::filesystem::path& path);
std::filesystem::path fromPlatformName(const std::string& text);

}  // namespace corvalen::window
