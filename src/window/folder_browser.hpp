#pragma once

// The browsing chain's decisions for both faces: which folder the lists open on, what a drive
// choice does, that a change of the directory list's path sets the file list's, and where the
// lists go when their folder has gone. The face shows what the browser decides and forwards
// its lists' events here; each event is one handling, its failure reported and the lists left
// as they were.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/platform.hpp"
#include "window/archive_folders.hpp"
#include "window/browsing_face.hpp"

namespace corvalen::window {

// How long a face lets changes on disk in the folder shown settle before it tells the browser
// (FolderBrowser::folderChangedOnDisk): changes come in bursts (a copy writes many times), and
// one listing follows each burst.
inline constexpr int kChangeSettleMs = 100;

// Whether `folder` is still there as a folder.
bool folderExists(const std::filesystem::path& folder);

class FolderBrowser {
  public:
    using Report = std::function<void(const platform::PlatformError&)>;

    FolderBrowser(BrowsingFace& face, Report report);

    // Opens the lists on `folder` (platform text) with its drive chosen; false, the failure
    // reported, when it can't be read.
    bool openOn(const std::string& folder);
    // Opens the lists on the nearest folder above `gone` that can be read, and its drive.
    void openNearest(const std::filesystem::path& gone);

    // The user opened an entry of the directory list.
    void folderOpened(const std::filesystem::path& folder);
    // The directory list's path changed (its Change): the file list follows.
    void directoryChanged(const std::filesystem::path& folder);
    // A drive was chosen, the one already chosen included.
    void driveChosen(const std::string& root);
    // The drive list is about to drop down: drives come and go (a share mapped, a stick put
    // in), so they are read afresh.
    void drivesDropped();
    // Entries came or went on disk in `folder`, which the face watches for the folder shown,
    // and the burst of changes has settled: both lists read it again, the directory list for
    // subfolders and archives, the file list for songs. A late word about a folder no longer
    // shown changes nothing.
    void folderChangedOnDisk(const std::filesystem::path& folder);
    // The file list found `listed` empty, or looked at it again: when it is the folder shown
    // and has gone, the lists move up to the nearest folder that is there. A folder inside a
    // set the lists found unreadable (damaged, encrypted, holding no such folder) is reported,
    // and the lists move up likewise.
    void lookForGoneFolder(const std::filesystem::path& listed);

    // The file list's listing of `listed` landed without `name` (platform text), which it was
    // asked to select (BrowsingFace::selectFile): a song named on the command line through a
    // set the set does not hold is said so. A listing of a folder no longer shown says nothing.
    void fileNotListed(const std::filesystem::path& listed, const std::string& name);

    // Play's check, inside its handling: throws, naming the folder, when the folder shown has
    // gone, and moves the lists up.
    void requireFolderShown();

  private:
    // Shows `folder` in the lists; throws platform::PlatformError, leaving them as they were,
    // when it can't be read.
    void show(const std::filesystem::path& folder);
    void leaveGoneFolder(const std::filesystem::path& gone);
    // Throws, after moving the lists up (past the set when it can't be read at all), when what
    // the lists read of the set says `listed` inside it can't be shown.
    void leaveUnreadableArchiveFolder(const ArchiveFolder& inside,
                                      const std::filesystem::path& listed);
    // Offers the system's drives afresh and shows the one that holds the folder shown.
    void refreshDrives();
    void showDriveOf(const std::filesystem::path& folder);
    // The index of the drive offered that holds `folder`, or -1.
    int driveHolding(const std::filesystem::path& folder) const;
    bool handle(const std::function<void()>& handling) const;

    BrowsingFace& face_;
    Report report_;
};

}  // namespace corvalen::window
