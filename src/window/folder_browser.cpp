#include "window/folder_browser.hpp"

#include <system_error>
#include <vector>

#include "platform/file_system.hpp"
#include "window/archive_folders.hpp"
#include "window/archive_member_lists.hpp"
#include "window/folder_chain.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

bool folderExists(const fs::path& folder) {
    std::error_code error;
    // A folder inside an archive is there while its archive is.
    return fs::is_directory(platform::systemPath(folder), error) ||
           archiveFolderOf(folder).has_value();
}

FolderBrowser::FolderBrowser(BrowsingFace& face, Report report)
    : face_(face), report_(std::move(report)) {}

bool FolderBrowser::handle(const std::function<void()>& handling) const {
    return runReporting(handling, report_);
}

void FolderBrowser::show(const fs::path& folder) {
    const fs::path cleaned = cleanFolderPath(folder);
    // A set is read by the lists, off this thread: a set of tens of thousands of members, or
    // one on a slow disk, takes long to read. Only a folder a set read before is known not to
    // hold is refused here; the lists' reading finds out about the rest (lookForGoneFolder). A
    // set that could not be read is read again: it may be readable now.
    if (const std::optional<ArchiveFolder> inside = archiveFolderOf(cleaned)) {
        forgetArchiveMemberFailure(inside->archive);
        refuseArchiveFolderKnownUnreadable(*inside, cleaned);
    } else
        platform::requireReadableFolder(platformName(cleaned));
    face_.showDirectory(cleaned);
}

bool FolderBrowser::openOn(const std::string& folder) {
    face_.offerDrives(platform::listDrives());
    showDriveOf(fromPlatformName(folder));
    return handle([&] { show(fromPlatformName(folder)); });
}

void FolderBrowser::openNearest(const fs::path& gone) {
    fs::path folder = gone;
    while (folder.has_relative_path()) {
        folder = folder.parent_path();
        try {
            show(folder);
        } catch (const platform::PlatformError&) {
            continue;
        }
        // A drive taken away leaves the drive list too.
        refreshDrives();
        return;
    }
    // The whole drive has gone (a mapping removed, a stick pulled): the lists move to the first
    // drive that is still there.
    const std::vector<platform::Drive> drives = platform::listDrives();
    face_.offerDrives(drives);
    for (const platform::Drive& drive : drives) {
        try {
            show(fromPlatformName(drive.root));
        } catch (const platform::PlatformError&) {
            continue;
        }
        break;
    }
    showDriveOf(face_.directoryShown());
}

void FolderBrowser::folderOpened(const fs::path& folder) {
    handle([&] { show(folder); });
}

void FolderBrowser::directoryChanged(const fs::path& folder) {
    handle([&] { face_.showFiles(folder); });
}

void FolderBrowser::driveChosen(const std::string& root) {
    // A drive list with nothing chosen has no drive to open.
    if (root.empty()) return;
    // The drive of the open folder chosen again changes nothing: the folder stays open.
    const fs::path open = face_.directoryShown();
    const std::vector<std::string> roots = face_.driveRoots();
    const int held = driveHolding(open);
    if (!open.empty() && held >= 0 && roots[static_cast<std::size_t>(held)] == root &&
        folderExists(open))
        return;
    // A drive that can't be read leaves the lists where they were, and the drive list with
    // them.
    if (!handle([&] { show(fromPlatformName(root)); })) showDriveOf(face_.directoryShown());
}

void FolderBrowser::drivesDropped() { refreshDrives(); }

void FolderBrowser::folderChangedOnDisk(const fs::path& folder) {
    if (folder.empty() || folder != face_.directoryShown()) return;
    handle([&] {
        face_.relistDirectory();
        face_.relistFiles();
    });
}

void FolderBrowser::lookForGoneFolder(const fs::path& listed) {
    if (listed.empty() || listed != face_.directoryShown()) return;
    handle([&] {
        if (const std::optional<ArchiveFolder> inside = archiveFolderOf(listed)) {
            leaveUnreadableArchiveFolder(*inside, listed);
            return;
        }
        if (!folderExists(listed)) leaveGoneFolder(listed);
    });
}

void FolderBrowser::fileNotListed(const fs::path& listed, const std::string& name) {
    // A song on disk was found before the lists opened; one inside a set is known to be there
    // only once the set has been read.
    if (listed.empty() || listed != face_.directoryShown() || !archiveFolderOf(listed)) return;
    handle([&] {
        throw platform::PlatformError(kOpenSong, platformName(entryPath(listed, name)),
                                      "the archive holds no file by that name");
    });
}

void FolderBrowser::leaveUnreadableArchiveFolder(const ArchiveFolder& inside,
                                                 const fs::path& listed) {
    // The lists have read the set by now: a damaged, encrypted or unreadable one (or one that
    // no longer holds the folder) is said in a box, and the lists move up to the nearest folder
    // they can show, the one holding the set for a set that can't be read at all.
    try {
        refuseArchiveFolderKnownUnreadable(inside, listed);
    } catch (const platform::PlatformError&) {
        const std::shared_ptr<const ArchiveMemberList> kept = keptArchiveMemberList(inside.archive);
        // Every folder of a set that can't be read is as unreadable: the lists go past them all.
        openNearest(kept && kept->failure ? inside.archive : listed);
        throw;
    }
}

void FolderBrowser::leaveGoneFolder(const fs::path& gone) {
    // A folder deleted by another program, or on a drive taken away, can no longer be played
    // from; the lists move up to the nearest folder that still exists, as quietly as they
    // follow files that come and go.
    openNearest(gone);
}

void FolderBrowser::requireFolderShown() {
    // A folder can go without a word from the system (a folder above it renamed, say), or just
    // before the lists hear of it: Play then says so rather than what the copy would.
    const fs::path shown = face_.directoryShown();
    if (shown.empty() || folderExists(shown)) return;
    leaveGoneFolder(shown);
    throw platform::PlatformError(kNothingPlayed, platformName(shown), kFolderGoneReason);
}

void FolderBrowser::refreshDrives() {
    face_.offerDrives(platform::listDrives());
    showDriveOf(face_.directoryShown());
}

void FolderBrowser::showDriveOf(const fs::path& folder) {
    face_.showDriveChosen(driveHolding(folder));
}

int FolderBrowser::driveHolding(const fs::path& folder) const {
    return window::driveHolding(platformName(folder), face_.driveRoots(),
                                static_cast<char>(fs::path::preferred_separator));
}

}  // namespace corvalen::window
