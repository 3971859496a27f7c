#pragma once

// The three browsing lists as user32 controls: Drive1 a drop-down of drive letters, Dir1 the
// folder chain (drawn here, with its folder pictures), File1 the matching files. They hold
// what they show; the window core chains them.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.hpp"
#include "user32.hpp"
#include "window/folder_chain.hpp"
#include "window/subfolder_reader.hpp"

namespace corvalen::window::win32 {

class DriveBox {
  public:
    void attach(HWND box) { box_ = box; }
    // Replaces the drives offered.
    void setDrives(std::vector<platform::Drive> drives);
    // Chooses the drive at `index`, none for -1.
    void showChosen(int index);
    // The roots of the drives offered, in order.
    std::vector<std::string> roots() const;
    // The root of the drive now chosen; empty when there is none.
    std::string chosenRoot() const;
    // Draws one drive, or the closed box.
    void draw(const DRAWITEMSTRUCT& item) const;

  private:
    HWND box_ = nullptr;
    std::vector<platform::Drive> drives_;
};

// The directory list's pictures: folders, and archives opened like folders.
struct FolderPictures {
    HICON openFolder;
    HICON closedFolder;
    HICON openBox;
    HICON closedBox;
};

// The directory list. Its subfolders are read on the reader's thread: the chain down to the
// path shows at once, the subfolders below it when they have been read.
class FolderListBox {
  public:
    // `listed` runs on the reader's thread when a listing is ready: it must post a message
    // whose handling calls showArrivedListing.
    void attach(HWND list, std::function<void()> listed,
                SubfolderReader::List read = SubfolderReader::List());
    const std::filesystem::path& path() const { return path_; }
    // Makes `folder` (absolute and clean, see cleanFolderPath) the path and lists it. Returns
    // whether the path changed.
    bool setPath(const std::filesystem::path& folder);
    // Reads the path's subfolders again (they changed on disk), keeping the entry chosen and
    // the view when that entry is still there.
    void relist();
    // Shows the subfolders read, when they are the path's.
    void showArrivedListing();
    // The folder of the entry at `index`; empty when there is none.
    std::filesystem::path entryPath(int index) const;
    // Draws one entry: indented by its depth, its picture, its name.
    void draw(const DRAWITEMSTRUCT& item, int dpi, const FolderPictures& pictures) const;

  private:
    // Shows `entries` with the one at `chosen` chosen, from the one at `top` down.
    void show(std::vector<FolderEntry> entries, int chosen, LRESULT top);

    HWND list_ = nullptr;
    std::filesystem::path path_;
    std::size_t chainLength_ = 0;
    std::vector<FolderEntry> entries_;
    std::unique_ptr<SubfolderReader> reader_;
};

class FileListBox {
  public:
    explicit FileListBox(std::string patternList) : patterns_(std::move(patternList)) {}
    ~FileListBox();
    FileListBox(const FileListBox&) = delete;
    FileListBox& operator=(const FileListBox&) = delete;

    // `listed` runs on the reader's thread when the files of a folder inside a set are read:
    // it must post a message whose handling calls showArrivedListing.
    void attach(HWND list, std::function<void()> listed);
    const std::filesystem::path& path() const { return path_; }
    // Shows the files of `folder` and watches it on disk; the selection is cleared. A folder
    // inside a set is read off the window's thread (a set of tens of thousands of members
    // takes long to read) and shown when it arrives; a folder on disk is listed at once.
    void setPath(const std::filesystem::path& folder);
    // Whether entries of the folder came or went on disk since the last look.
    bool changedOnDisk();
    // Lists the folder again, keeping the selection and the scroll position. Returns whether
    // the names shown changed (false for a folder inside a set: its listing is on its way).
    bool relist();
    // Shows the files read off the window's thread, when they are the path's: nothing when
    // they are not, else whether the names shown changed.
    std::optional<bool> showArrivedListing();
    // The name select asked for that the listing which landed last did not hold, once; ""
    // when there is none.
    std::string takeChoiceNotListed() { return std::exchange(choiceNotListed_, {}); }
    // Selects `name` (platform text) when it is listed, or as soon as the listing on its way
    // lands; nothing otherwise.
    void select(const std::string& name);
    // The selected name, "" when none is selected.
    std::string selectedName() const;
    const std::vector<std::string>& names() const { return names_; }
    // Draws one row: a name too long for the list ends in "...".
    void draw(const DRAWITEMSTRUCT& item) const;

  private:
    // Lists the path, at once or off the window's thread. Returns whether the names shown
    // changed.
    bool list();
    // Shows `names`, `chosen` selected when it is among them. Returns whether they changed.
    bool show(std::vector<std::string> names, const std::string& chosen);
    void stopWatching();

    HWND list_ = nullptr;
    std::string patterns_;
    std::filesystem::path path_;
    std::vector<std::string> names_;
    HANDLE watch_ = INVALID_HANDLE_VALUE;
    // Reads the files of a folder inside a set. The names come as entries that are no
    // archives: the reader is the one the directory list reads its subfolders with.
    std::unique_ptr<SubfolderReader> reader_;
    bool awaited_ = false;       // a listing of the path is on its way
    std::string pendingChoice_;  // to select when it lands
    std::string choiceNotListed_;
};

}  // namespace corvalen::window::win32
