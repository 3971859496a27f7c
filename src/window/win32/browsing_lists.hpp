#pragma once

// The three browsing lists as user32 controls: Drive1 a drop-down of drive letters, Dir1 the
// folder chain (drawn here, with its folder pictures), File1 the matching files. They hold
// what they show; the window core chains them.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.hpp"
#include "user32.hpp"
#include "window/folder_chain.hpp"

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

class FolderListBox {
  public:
    void attach(HWND list) { list_ = list; }
    const std::filesystem::path& path() const { return path_; }
    // Makes `folder` (absolute and clean, see cleanFolderPath) the path and lists it. Returns
    // whether the path changed.
    bool setPath(const std::filesystem::path& folder);
    // The folder of the entry at `index`; empty when there is none.
    std::filesystem::path entryPath(int index) const;
    // Draws one entry: indented by its depth, its picture, its name.
    void draw(const DRAWITEMSTRUCT& item, int dpi, const FolderPictures& pictures) const;

  private:
    HWND list_ = nullptr;
    std::filesystem::path path_;
    std::vector<FolderEntry> entries_;
};

class FileListBox {
  public:
    explicit FileListBox(std::string patternList) : patterns_(std::move(patternList)) {}
    ~FileListBox();
    FileListBox(const FileListBox&) = delete;
    FileListBox& operator=(const FileListBox&) = delete;

    void attach(HWND list) { list_ = list; }
    const std::filesystem::path& path() const { return path_; }
    // Shows the files of `folder` and follows its changes on disk; the selection is cleared.
    void setPath(const std::filesystem::path& folder);
    // Lists the folder again when it changed on disk since the last look, keeping the
    // selection and the scroll position. Returns whether the names shown changed.
    bool followChanges();
    // Selects `name` (platform text) when it is listed; nothing otherwise.
    void select(const std::string& name);
    // The selected name, "" when none is selected.
    std::string selectedName() const;
    const std::vector<std::string>& names() const { return names_; }
    // Draws one row: a name too long for the list ends in "...".
    void draw(const DRAWITEMSTRUCT& item) const;

  private:
    // Returns whether the names shown changed.
    bool list();
    void stopWatching();

    HWND list_ = nullptr;
    std::string patterns_;
    std::filesystem::path path_;
    std::vector<std::string> names_;
    HANDLE watch_ = INVALID_HANDLE_VALUE;
};

}  // namespace corvalen::window::win32
