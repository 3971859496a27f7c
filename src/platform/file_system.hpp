#pragma once

// What the window needs to know of the system's file system and of how it was started: which
// volumes a user would call drives, which entries the system hides, whether a folder or a
// file can be read, and the words on its command line.

#include <filesystem>
#include <string>
#include <vector>

namespace corvalen::platform {

struct Drive {
    std::string root;     // platform text: the folder a choice of this drive opens
    std::string caption;  // how the drive list shows it
};

// The drives of this machine, sorted by root (so the system's root comes first).
std::vector<Drive> listDrives();

// Whether the system hides this directory entry from a user's file lists.
bool isHiddenEntry(const std::filesystem::path& entry);

// Opens `folder` (platform text) and reads one entry: the test a drive or folder must pass
// before the lists move there. Throws PlatformError with the system's words when it fails.
void requireReadableFolder(const std::string& folder);

// The current folder as platform text. One deleted while it is current is still named by the
// path it had, so that a message can say which folder has gone; "" only when that is unknown.
std::string currentFolder();

// The folder the lists open on when no song was named: `current`, unless that is `own`, the
// program's own folder, where Windows starts a program from its Start-menu entry and where no
// songs are kept: then the user's Music folder, or their home when it is missing. Linux
// starts a menu entry in the user's home already; there it is always `current`.
std::string listsStartFolder(const std::string& current, const std::string& own);

// A path to `folder` (platform text) that the system takes. That is the folder's own path,
// unless it is longer than the system takes in one call (a folder nested deeply enough); then
// the folder is opened part by part and named through that open folder, a name valid while
// this program runs. The lists, Play and the player all reach the folder by that name.
std::string usableFolderPath(const std::string& folder);

// Opens `file` for reading and closes it again: the check that a player started on it will be
// able to read it. Returns 0, or the system's error number when it can't be opened.
int tryOpenForReading(const std::filesystem::path& file);

// The words the program was started with after its own name, as platform text. `argc` and
// `argv` are main's once the toolkit has taken its own options out; Windows reads its wide
// command line instead, so that names outside the ANSI code page arrive whole.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace corvalen::platform
