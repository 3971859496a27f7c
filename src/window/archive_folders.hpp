#pragma once

// Archives in the browsing chain: a RAR (RSN), 7z or ZIP file in a folder is listed among its
// subfolders and opened like one, and the folders inside it are one more level of the chain
// ("/music/Game.rsn/Disc 2"). Every decision about them is here, for both faces: which files
// are archives, what an archive's folder lists, where Play copies and starts the player, and
// what the player is told to play. Names inside archives are UTF-8, platform text on every
// system; they are only ever shown and handed to the player, never used to make a file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/folder_chain.hpp"

namespace corvalen::window {

// A directory-list path that leads into an archive: the archive file and the folder inside it.
struct ArchiveFolder {
    std::filesystem::path archive;
    std::string inner;  // '/' between its folders; "" for the archive's top
};

// Whether `name` is one the directory list shows as an archive: ending .rsn, .rar, .7z or
// .zip, in any case.
bool hasArchiveName(std::string_view name);

// Whether the file at `path` begins as an archive does (its signature), whatever its name.
// Reads its first bytes: a listing asks once per entry whose name passed hasArchiveName.
bool startsAsArchive(const std::filesystem::path& path);

// Whether the entry at `path` is an archive to open like a folder: a regular file with such a
// name (tested first, without a look at the disk) whose first bytes are an archive's.
bool isArchiveEntry(const std::filesystem::path& path);

// The archive `folder` (a directory-list path) leads into, when it is no folder on disk.
std::optional<ArchiveFolder> archiveFolderOf(const std::filesystem::path& folder);

// The names `folder` inside an archive shows of the kind (its folders, or its files whose
// names match `patternList`), in the archive's order. A member whose name has an empty, "."
// or ".." step ("/etc/x.spc", "../x.spc") is no path to follow: it is listed whole as a file
// of the archive's top. Throws platform::PlatformError when the archive cannot be read.
std::vector<std::string> archiveEntryNames(const ArchiveFolder& folder, EntryKind kind,
                                           std::string_view patternList);

// Throws platform::PlatformError, naming `shown` and why, unless the archive can be read and
// holds the folder. Reads the archive when its member list is not kept: never on the window's
// thread.
void requireReadableArchiveFolder(const ArchiveFolder& folder, const std::filesystem::path& shown);
// The same, from what is kept of the archive's member list alone (no read, for the window's
// thread): an archive not read yet is refused by nothing here, and its lists find out.
void refuseArchiveFolderKnownUnreadable(const ArchiveFolder& folder,
                                        const std::filesystem::path& shown);

// The path of the entry `name` (platform text) listed in `folder`: appended as text, so that a
// name inside an archive such as "/etc/x.spc" stays inside it.
std::filesystem::path entryPath(const std::filesystem::path& folder, const std::string& name);

// The folder on disk Play copies the player into and starts it from: the one holding the
// archive for a folder inside one, else `folder` itself.
std::filesystem::path folderOnDisk(const std::filesystem::path& folder);

// The song name Play gives the player for `name` selected in `folder`: through the archive
// ("Game.rsn/Disc 2/03 Title.spc", '/' inside it on every system) for a folder inside one.
std::string songNameForPlayer(const std::filesystem::path& folder, const std::string& name);

// Where the lists open for a song named through an archive (`path` holds no file by its whole
// name): the archive's folder holding the member and the member's name there. Nothing when
// `path` leads through no archive. Reads no more than the first bytes of the files on the
// way: whether the set can be read and holds the song, the lists find out as they read it
// (FolderBrowser::lookForGoneFolder, FolderBrowser::fileNotListed).
struct ArchiveSongPlace {
    std::filesystem::path folder;
    std::string name;
};
std::optional<ArchiveSongPlace> archiveSongPlace(const std::filesystem::path& path);

}  // namespace corvalen::window
