#pragma once

// What the browsing chain asks of a face's three lists. Each call shows something or says what
// is shown; the chain itself decides what to show, in the folder browser.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.hpp"

namespace corvalen::window {

class BrowsingFace {
  public:
    virtual ~BrowsingFace() = default;

    // The roots (platform text) of the drives the drive list offers now, in its order.
    virtual std::vector<std::string> driveRoots() const = 0;
    // Replaces the drives the drive list offers.
    virtual void offerDrives(const std::vector<platform::Drive>& drives) = 0;
    // Shows the drive at `index` of those offered as chosen, none for -1, raising no Change.
    virtual void showDriveChosen(int index) = 0;
    // The directory list's path; empty until one is shown.
    virtual std::filesystem::path directoryShown() const = 0;
    // Shows `folder` (absolute, clean, readable) in the directory list: its chain from the root
    // and its subfolders. A change of path comes back as the list's Change
    // (FolderBrowser::directoryChanged).
    virtual void showDirectory(const std::filesystem::path& folder) = 0;
    // Shows the files of `folder` in the file list, nothing selected.
    virtual void showFiles(const std::filesystem::path& folder) = 0;
    // Reads the subfolders of the folder shown again, keeping the entry chosen in the
    // directory list while it is still there.
    virtual void relistDirectory() = 0;
    // Reads the files of the file list's folder again, keeping the song chosen while it is
    // still there.
    virtual void relistFiles() = 0;
    // Selects `name` (platform text) in the file list as soon as it is listed there.
    virtual void selectFile(const std::string& name) = 0;
};

}  // namespace corvalen::window
