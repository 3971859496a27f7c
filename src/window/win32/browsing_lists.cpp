#include "browsing_lists.hpp"

#include <utility>

#include "window/archive_folders.hpp"
#include "window/list_metrics.hpp"

namespace corvalen::window::win32 {

namespace fs = std::filesystem;

namespace {

// Keeps a list from drawing while it is refilled, so that a refresh does not flicker.
class QuietRedraw {
  public:
    explicit QuietRedraw(HWND control) : control_(control) {
        SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    }
    ~QuietRedraw() {
        SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(control_, nullptr, TRUE);
    }
    QuietRedraw(const QuietRedraw&) = delete;
    QuietRedraw& operator=(const QuietRedraw&) = delete;

  private:
    HWND control_;
};

void addString(HWND control, UINT message, const std::string& text) {
    const std::wstring wide = toWide(text);
    SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

void DriveBox::setDrives(std::vector<platform::Drive> drives) {
    drives_ = std::move(drives);
    SendMessageW(box_, CB_RESETCONTENT, 0, 0);
    for (const platform::Drive& drive : drives_) addString(box_, CB_ADDSTRING, drive.caption);
}

void DriveBox::showChosen(int index) {
    SendMessageW(box_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::vector<std::string> DriveBox::roots() const {
    std::vector<std::string> roots;
    for (const platform::Drive& drive : drives_) roots.push_back(drive.root);
    return roots;
}

std::string DriveBox::chosenRoot() const {
    const auto chosen = SendMessageW(box_, CB_GETCURSEL, 0, 0);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= drives_.size()) return {};
    return drives_[static_cast<std::size_t>(chosen)].root;
}

void DriveBox::draw(const DRAWITEMSTRUCT& item) const {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= drives_.size()) return;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    box.left += 2;
    const std::wstring caption = toWide(drives_[item.itemID].caption);
    DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &box,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &box);
}

void FolderListBox::attach(HWND list, std::function<void()> listed, SubfolderReader::List read) {
    list_ = list;
    reader_ = std::make_unique<SubfolderReader>(std::move(listed), std::move(read));
}

bool FolderListBox::setPath(const fs::path& folder) {
    const bool changed = folder != path_;
    path_ = folder;
    std::vector<FolderEntry> chain = folderChain(path_);
    chainLength_ = chain.size();
    show(std::move(chain), static_cast<int>(chainLength_) - 1, 0);
    reader_->read(path_);
    return changed;
}

void FolderListBox::relist() { reader_->read(path_); }

void FolderListBox::showArrivedListing() {
    std::optional<SubfolderReader::Listing> listing = reader_->take();
    if (!listing || listing->folder != path_) return;
    // A listing that follows a change on disk keeps the entry the user chose, and the view.
    const fs::path chosen = entryPath(static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)));
    const auto top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    std::vector<FolderEntry> entries(entries_.begin(),
                                     entries_.begin() + static_cast<std::ptrdiff_t>(chainLength_));
    int at = static_cast<int>(chainLength_) - 1;
    for (FolderEntry& entry : subfolderEntries(path_, listing->subfolders)) {
        if (entry.path == chosen) at = static_cast<int>(entries.size());
        entries.push_back(std::move(entry));
    }
    show(std::move(entries), at, top);
}

void FolderListBox::show(std::vector<FolderEntry> entries, int chosen, LRESULT top) {
    entries_ = std::move(entries);
    QuietRedraw quiet(list_);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    // The names are kept as the list's strings too, so that typing a name's first letter
    // finds it.
    for (const FolderEntry& entry : entries_) addString(list_, LB_ADDSTRING, entry.name);
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

fs::path FolderListBox::entryPath(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return {};
    return entries_[static_cast<std::size_t>(index)].path;
}

void FolderListBox::draw(const DRAWITEMSTRUCT& item, int dpi,
                         const FolderPictures& pictures) const {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= entries_.size()) return;
    const FolderEntry& entry = entries_[item.itemID];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    RECT box = item.rcItem;
    FillRect(dc, &box, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int indent = pixelsAtDpi(kFolderIndentPerLevel, dpi) * entry.depth;
    const int picture = pixelsAtDpi(kFolderPictureSize, dpi);
    const int top = box.top + (box.bottom - box.top - picture) / 2;
    const HICON shown = entry.archive ? (entry.open ? pictures.openBox : pictures.closedBox)
                                      : (entry.open ? pictures.openFolder : pictures.closedFolder);
    DrawIconEx(dc, box.left + 1 + indent, top, shown, picture, picture, 0, nullptr, DI_NORMAL);
    RECT text = box;
    text.left += 1 + indent + picture + pixelsAtDpi(kFolderNameGap, dpi);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring name = toWide(entry.name);
    DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
}

FileListBox::~FileListBox() { stopWatching(); }

void FileListBox::stopWatching() {
    if (watch_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(watch_);
    watch_ = INVALID_HANDLE_VALUE;
}

void FileListBox::attach(HWND list, std::function<void()> listed) {
    list_ = list;
    reader_ = std::make_unique<SubfolderReader>(
        std::move(listed),
        [patterns = patterns_](const fs::path& folder, const CancelCheck& cancelled) {
            std::vector<Subfolder> files;
            for (std::string& name :
                 listedEntryNames(folder, EntryKind::MatchingFile, patterns, cancelled))
                files.push_back({std::move(name), false});
            return files;
        });
}

void FileListBox::setPath(const fs::path& folder) {
    stopWatching();
    path_ = folder;
    pendingChoice_.clear();
    choiceNotListed_.clear();
    // Watched before it is listed, so that a file that comes in between is not missed; inside
    // an archive, the folder holding the archive is watched.
    watch_ = FindFirstChangeNotificationW(
        platform::systemPath(folderOnDisk(folder)).c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES);
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The names of the folder left go at once, not when those of a set have been read.
    if (archiveFolderOf(folder)) show({}, {});
    list();
    SendMessageW(list_, LB_SETTOPINDEX, 0, 0);
}

bool FileListBox::changedOnDisk() {
    if (watch_ == INVALID_HANDLE_VALUE || WaitForSingleObject(watch_, 0) != WAIT_OBJECT_0)
        return false;
    // A folder that has gone stops signalling; it is let go, and the owner told by the
    // empty listing.
    if (!FindNextChangeNotification(watch_)) stopWatching();
    return true;
}

bool FileListBox::relist() { return list(); }

bool FileListBox::list() {
    if (archiveFolderOf(path_)) {
        // The names shown stay until the new ones land.
        awaited_ = true;
        reader_->read(path_);
        return false;
    }
    awaited_ = false;
    return show(listedEntryNames(path_, EntryKind::MatchingFile, patterns_, [] { return false; }),
                selectedName());
}

std::optional<bool> FileListBox::showArrivedListing() {
    std::optional<SubfolderReader::Listing> listing = reader_->take();
    if (!listing || listing->folder != path_) return std::nullopt;
    awaited_ = false;
    std::vector<std::string> names;
    for (Subfolder& file : listing->subfolders) names.push_back(std::move(file.name));
    // A choice made before the listing came is shown; else the one the user made stays.
    const bool pending = !pendingChoice_.empty();
    const std::string chosen = pending ? std::exchange(pendingChoice_, {}) : selectedName();
    const bool changed = show(std::move(names), chosen);
    if (pending && selectedName() != chosen) choiceNotListed_ = chosen;
    return changed;
}

bool FileListBox::show(std::vector<std::string> names, const std::string& chosen) {
    // The user's choice and the view stay where they were when the file is still there.
    const auto top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    QuietRedraw quiet(list_);
    const bool changed = names != names_;
    if (changed) {
        names_ = std::move(names);
        SendMessageW(list_, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : names_) addString(list_, LB_ADDSTRING, name);
        SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    }
    select(chosen);
    return changed;
}

void FileListBox::draw(const DRAWITEMSTRUCT& item) const {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID != static_cast<UINT>(-1) && item.itemID < names_.size()) {
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = box;
        text.left += 2;
        text.right -= 2;
        const std::wstring name = toWide(names_[item.itemID]);
        DrawTextW(item.hDC, name.c_str(), static_cast<int>(name.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // An empty list with the focus still shows where the focus is.
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &box);
}

void FileListBox::select(const std::string& name) {
    if (awaited_) {
        pendingChoice_ = name;
        return;
    }
    WPARAM row = static_cast<WPARAM>(-1);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (!name.empty() && names_[i] == name) row = i;
    }
    SendMessageW(list_, LB_SETCURSEL, row, 0);
}

std::string FileListBox::selectedName() const {
    const auto chosen = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= names_.size()) return {};
    return names_[static_cast<std::size_t>(chosen)];
}

}  // namespace corvalen::window::win32
