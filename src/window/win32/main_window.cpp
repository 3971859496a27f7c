#include "main_window.hpp"

#include <filesystem>

#include "message_boxes.hpp"
#include "window/folder_browser.hpp"
#include "window/folder_chain.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window::win32 {

namespace fs = std::filesystem;

using launch::CheckBox;
using launch::Label;
using launch::RateOption;

namespace {

constexpr wchar_t kWindowClass[] = L"CorvalenForm1";
// The file list looks whether its folder changed on disk once the changes of a burst have
// settled.
constexpr UINT_PTR kChangeTimer = 1;
// Runs while a Stop is owed to a player that is still starting, or a Play to one ending.
constexpr UINT_PTR kOwedWorkTimer = 2;
constexpr UINT_PTR kFolderListSubclass = 1;
// Posted by the tag reader's thread when a hovered file's tag has been read.
constexpr UINT kDetailsArrived = WM_APP + 1;
// Posted by the directory list's reader when the subfolders asked for have been read.
constexpr UINT kSubfoldersListed = WM_APP + 2;
// Posted by the file list's reader when the files of a folder inside a set have been read.
constexpr UINT kFilesListed = WM_APP + 3;

// The window's blue, for as long as the program runs: the window class paints with it.
HBRUSH formBlue() {
    static HBRUSH blue =
        CreateSolidBrush(RGB(kFormBlueColour.red, kFormBlueColour.green, kFormBlueColour.blue));
    return blue;
}

void registerWindowClass(WNDPROC procedure) {
    static const ATOM registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = formBlue();
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
}

}  // namespace

MainWindow::MainWindow(platform::Platform& platform, const std::optional<std::string>& song)
    : core_(*this, platform), files_(kSoundFilePatterns) {
    red_ =
        CreateSolidBrush(RGB(kOptionRedColour.red, kOptionRedColour.green, kOptionRedColour.blue));
    registerWindowClass(windowProcedure);
    // A fixed frame: the layout is drawn for one size, so the window offers no resizing.
    window_ =
        CreateWindowExW(0, kWindowClass, toWide(kWindowCaption).c_str(),
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        throw platform::PlatformError("Cannot open the window", "",
                                      "the system refused to make it");
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    dpi_ = static_cast<int>(GetDpiForWindow(window_));
    makeFonts();
    createControls();
    placeControls();
    SetTimer(window_, kChangeTimer, kChangeSettleMs, nullptr);
    core_.open(song);
}

MainWindow::~MainWindow() {
    RemoveWindowSubclass(control("Dir1"), folderListProcedure, kFolderListSubclass);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    for (HICON icon : {openFolder_, closedFolder_, openBox_, closedBox_, bigIcon_, smallIcon_})
        DestroyIcon(icon);
    DeleteObject(font_);
    DeleteObject(red_);
}

void MainWindow::show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    SetFocus(control("Command1"));
}

HWND MainWindow::control(std::string_view name) const { return controls_[controlIndex(name)]; }

bool MainWindow::takeKeyboardMessage(MSG& message) {
    // The dialog manager's keyboard rules give a plain window what users expect of it: Tab
    // and Shift+Tab follow the focus order, the arrows move among the rate options, and
    // Alt with an underlined letter presses that button.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
        moveFocus((GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return true;
    }
    return IsDialogMessageW(window_, &message) != 0;
}

void MainWindow::moveFocus(bool backwards) {
    // Tab visits every control of the layout's focus order, each rate option too, as the
    // window does on every system; the arrows still move within the rate options.
    const std::size_t count = kFormControls.size();
    std::size_t at = count - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (controls_[i] == GetFocus()) at = i;
    }
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t next = backwards ? (at + count - step) % count : (at + step) % count;
        HWND candidate = controls_[next];
        if (!takesFocus(kFormControls[next].kind) || !IsWindowEnabled(candidate) ||
            !IsWindowVisible(candidate))
            continue;
        SetFocus(candidate);
        return;
    }
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::folderListProcedure(HWND list, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    // Enter opens the chosen folder, as a double click does; the dialog manager would take it
    // for the window's default button otherwise.
    if (message == WM_GETDLGCODE && lParam != 0 &&
        reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
        reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
        return DLGC_WANTALLKEYS | DefSubclassProc(list, message, wParam, lParam);
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        reinterpret_cast<MainWindow*>(self)->openEntry(
            static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)));
        return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (HBRUSH brush =
                    colourFor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The drive list's closed box is measured by the layout (see placeControls), its
            // rows and the directory list's by their pictures and text.
            item->itemHeight = static_cast<UINT>(
                item->CtlType == ODT_COMBOBOX && item->itemID == static_cast<UINT>(-1)
                    ? twipsToPixels(controlPlace("Drive1").box.height, dpi_) - 6
                    : folderItemHeight());
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->hwndItem == control("Dir1"))
                folders_.draw(*item, dpi_, {openFolder_, closedFolder_, openBox_, closedBox_});
            else if (item->hwndItem == control("Drive1"))
                drives_.draw(*item);
            else if (item->hwndItem == control("File1"))
                files_.draw(*item);
            else
                break;
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            // The dialog manager's keyboard handling asks the window itself to move the focus,
            // as a dialog box would.
            if (LOWORD(lParam) != 0)
                SetFocus(reinterpret_cast<HWND>(wParam));
            else
                moveFocus(wParam != 0);
            return 0;
        }
        case kDetailsArrived:
            fileTip_.showArrivedText();
            return 0;
        case kSubfoldersListed:
            folders_.showArrivedListing();
            return 0;
        case kFilesListed:
            showArrivedFiles();
            return 0;
        case WM_TIMER:
            if (wParam == kChangeTimer) followChangesOnDisk();
            if (wParam == kOwedWorkTimer) core_.owedWorkDue();
            return 0;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            makeFonts();
            placeControls();
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
            return 0;
        }
        case platform::WM_CLOSE:  // user32's number, kept under the platform's name
            // Closing the window ends the program just as Exit does.
            core_.exitClicked();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::readDetailsWith(SongDetailsReader::Read read) {
    details_ = std::make_unique<SongDetailsReader>(
        [window = window_] { PostMessageW(window, kDetailsArrived, 0, 0); }, std::move(read));
}

void MainWindow::listSubfoldersWith(SubfolderReader::List list) {
    folders_.attach(
        control("Dir1"), [window = window_] { PostMessageW(window, kSubfoldersListed, 0, 0); },
        std::move(list));
}

void MainWindow::attachFileList() {
    files_.attach(control("File1"),
                  [window = window_] { PostMessageW(window, kFilesListed, 0, 0); });
}

void MainWindow::settleOwedWorkEvery(int milliseconds) {
    if (milliseconds == 0)
        KillTimer(window_, kOwedWorkTimer);
    else
        SetTimer(window_, kOwedWorkTimer, static_cast<UINT>(milliseconds), nullptr);
}

void MainWindow::reportFailure(const platform::PlatformError& error) { showPlatformError(error); }

void MainWindow::onCommand(int id, int code) {
    const auto index = static_cast<std::size_t>(id - kFirstControlId);
    if (index >= kFormControls.size()) return;
    const std::string_view name = kFormControls[index].name;
    HWND source = controls_[index];
    if (code == BN_CLICKED) {
        if (name == "Command1") core_.playClicked();
        if (name == "Command2") core_.stopClicked();
        if (name == "Command3") core_.exitClicked();
        for (const launch::CheckBoxControl& row : launch::kCheckBoxControls) {
            if (name == row.name) core_.checkBoxChanged(row.box);
        }
        for (const launch::RateOptionControl& row : launch::kRateOptionControls) {
            if (name == row.name && SendMessageW(source, BM_GETCHECK, 0, 0) == BST_CHECKED)
                core_.rateSelected(row.option);
        }
    } else if (code == LBN_DBLCLK && name == "Dir1") {
        openEntry(static_cast<int>(SendMessageW(source, LB_GETCURSEL, 0, 0)));
    } else if (code == CBN_DROPDOWN && name == "Drive1") {
        core_.browsing().drivesDropped();
    } else if (code == CBN_SELCHANGE && name == "Drive1") {
        core_.browsing().driveChosen(drives_.chosenRoot());
    }
}

void MainWindow::openEntry(int index) {
    const fs::path folder = folders_.entryPath(index);
    if (!folder.empty()) core_.browsing().folderOpened(folder);
}

std::vector<std::string> MainWindow::driveRoots() const { return drives_.roots(); }

void MainWindow::offerDrives(const std::vector<platform::Drive>& drives) {
    drives_.setDrives(drives);
}

void MainWindow::showDriveChosen(int index) { drives_.showChosen(index); }

void MainWindow::showDirectory(const fs::path& folder) {
    // The list's Change: any change of its path sets the file list's path.
    if (folders_.setPath(folder)) core_.browsing().directoryChanged(folders_.path());
}

void MainWindow::showFiles(const fs::path& folder) {
    files_.setPath(folder);
    // A tip on show speaks of a file no longer listed.
    fileTip_.forget();
    details_->forget();
}

void MainWindow::showArrivedFiles() {
    const std::optional<bool> changed = files_.showArrivedListing();
    if (!changed) return;
    if (*changed) {
        fileTip_.forget();
        details_->forget();
    }
    // A set that can't be read lists nothing: the browser says why and moves the lists on.
    if (files_.names().empty()) core_.browsing().lookForGoneFolder(files_.path());
    // After that look: a set that can't be read is said once, as such.
    if (const std::string missing = files_.takeChoiceNotListed(); !missing.empty())
        core_.browsing().fileNotListed(files_.path(), missing);
}

void MainWindow::relistDirectory() { folders_.relist(); }

void MainWindow::relistFiles() {
    if (files_.relist()) {
        fileTip_.forget();
        // Something in the folder changed: a tag may have.
        details_->forget();
    }
}

void MainWindow::selectFile(const std::string& name) { files_.select(name); }

void MainWindow::showRateChosen(RateOption option) {
    SendMessageW(control(launch::controlName(option)), BM_SETCHECK, BST_CHECKED, 0);
}

void MainWindow::followChangesOnDisk() {
    if (files_.changedOnDisk()) core_.browsing().folderChangedOnDisk(files_.path());
    // A folder renamed away or deleted gives its watch no word on every system, so it is
    // looked for at each look.
    core_.browsing().lookForGoneFolder(files_.path());
}

std::string MainWindow::folderShown() const { return platformName(folders_.path()); }

std::string MainWindow::labelCaption(Label label) const {
    return labels_[static_cast<std::size_t>(label)];
}

void MainWindow::setLabelCaption(Label label, const std::string& caption) {
    labels_[static_cast<std::size_t>(label)] = caption;
}

std::string MainWindow::selectedListName() const { return files_.selectedName(); }

bool MainWindow::playEnabled() const { return IsWindowEnabled(control("Command1")) != 0; }

void MainWindow::setPlayEnabled(bool enabled) {
    HWND play = control("Command1");
    // A disabled control can't hold the focus: it moves on along the focus order, so that the
    // keyboard still reaches the window.
    if (!enabled && GetFocus() == play) moveFocus(false);
    EnableWindow(play, enabled);
}

int MainWindow::checkBoxState(CheckBox box) const {
    return SendMessageW(control(launch::controlName(box)), BM_GETCHECK, 0, 0) == BST_CHECKED
               ? launch::kChecked
               : launch::kCleared;
}

void MainWindow::setCheckBoxState(CheckBox box, int state) {
    if (checkBoxState(box) == state) return;
    SendMessageW(control(launch::controlName(box)), BM_SETCHECK,
                 state == launch::kChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    // A change made by the program runs the box's handling too, as a click does.
    core_.checkBoxChanged(box);
}

int runMessageLoop(MainWindow& window) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.takeKeyboardMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace corvalen::window::win32
