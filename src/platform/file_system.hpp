#pragma once

// What the window needs to know of the system's file system and of how it was started: which
// volumes a user would call drives, which entries the system hides, whether a folder or a
// file can be read, and the words on its command line.

#include <filesystem>
#include <functional>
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

// `path` in the form the system's file calls take. On Windows a path too long for them as it
// stands (MAX_PATH) is given in its long form ("\\?\C:\..."); elsewhere, and for shorter
// paths, it is `path` itself. Only for handing to the system: the lists never show it.
std::filesystem::path systemPath(const std::filesystem::path& path);

// One entry met while a folder is read. Its kind is asked for only when it is needed, as
// finding it out may take a look at the entry itself.
class FolderItem {
  public:
    virtual std::filesystem::path name() const = 0;
    // Whether the system hides it from a user's file lists.
    virtual bool hidden() const = 0;
    // Whether it is a folder, or a file that can be read, links followed.
    virtual bool isFolder() const = 0;
    virtual bool isFile() const = 0;

  protected:
    ~FolderItem() = default;
};

// Reads `folder`'s entries ("." and ".." left out), handing each to `visit` in the order the
// folder gives them, until `visit` returns false. An entry that vanishes midway is skipped;
// a folder that can't be read gives none.
void readFolder(const std::filesystem::path& folder,
                const std::function<bool(const FolderItem&)>& visit);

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
// unless it is longer than the system takes in one call (a folder nested deeply enough). On
// Linux the folder is then opened part by part and named through that open folder, a name
// valid while this program runs, which the lists, Play and the player all use. Windows takes
// such paths in their long form (systemPath), so there it is always the folder's own path.
std::string usableFolderPath(const std::string& folder);

// Opens `file` for reading and closes it again: the check that a player started on it will be
// able to read it. Returns "", or why it can't be opened in the system's own words.
std::string whyUnreadable(const std::filesystem::path& file);

// The words the program was started with after its own name, as platform text. `argc` and
// `argv` are main's once the toolkit has taken its own options out; Windows reads its wide
// command line instead, so that names outside the ANSI code page arrive whole.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace corvalen::platform
