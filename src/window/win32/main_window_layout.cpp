// How Form1 looks on Windows: its controls in the focus order, where each sits at the window's
// DPI, its font, its colours and its pictures.

#include <algorithm>
#include <string>

#include "main_window.hpp"
#include "pictures.hpp"
#include "window/archive_folders.hpp"
#include "window/icon_pixels.hpp"
#include "window/list_metrics.hpp"

namespace corvalen::window::win32 {

namespace {

struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass classFor(ControlKind kind) {
    constexpr DWORD kList = WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    switch (kind) {
        case ControlKind::Button:
            return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::CheckBox:
            return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case ControlKind::RateOption:
            return {WC_BUTTONW, BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
        case ControlKind::RedStrip:
            return {WC_STATICW, 0, 0};
        case ControlKind::FileList:
            // Drawn here, so that a name too long for the list ends in "...".
            return {WC_LISTBOXW, kList | LBS_OWNERDRAWFIXED | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::DirectoryList:
            return {WC_LISTBOXW, kList | LBS_OWNERDRAWFIXED | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::DriveList:
            // Drawn here, so that its closed box can take the layout's height.
            return {
                WC_COMBOBOXW,
                CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
                0};
    }
    return {WC_STATICW, 0, 0};
}

// The width a caption takes in `font`, its access key's marker left out.
int captionWidth(HDC dc, const std::string& caption) {
    std::wstring shown = toWide(caption);
    std::erase(shown, L'&');
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
}

}  // namespace

void MainWindow::createControls() {
    // Made in the focus order: the dialog manager moves the focus in the order the controls
    // were made.
    bool previousWasOption = false;
    for (std::size_t i = 0; i < kFormControls.size(); ++i) {
        const ControlPlace& row = kFormControls[i];
        const ControlClass kind = classFor(row.kind);
        const bool option = row.kind == ControlKind::RateOption;
        // The rate options form one group, in which one is selected and the arrows move;
        // every other control stands alone.
        const DWORD group = option && previousWasOption ? 0 : WS_GROUP;
        previousWasOption = option;
        controls_[i] = CreateWindowExW(
            kind.extendedStyle, kind.className, toWide(row.caption).c_str(),
            WS_CHILD | WS_VISIBLE | group | kind.style, 0, 0, 0, 0, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i))),
            GetModuleHandleW(nullptr), nullptr);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    drives_.attach(control("Drive1"));
    listSubfoldersWith({});
    attachFileList();
    readDetailsWith({});
    fileTip_.attach(window_, control("File1"), [this](int index) {
        const std::string& name = files_.names().at(static_cast<std::size_t>(index));
        std::string text;
        for (const std::string& line :
             details_->details(window::entryPath(files_.path(), name), name, kDetailsPatience)
                 .lines)
            text += (text.empty() ? "" : "\n") + line;
        return text;
    });
    SetWindowSubclass(control("Dir1"), folderListProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
}

void MainWindow::placeControls() {
    const auto pixels = [this](int twips) { return twipsToPixels(twips, dpi_); };
    // The layout places the client area; the frame goes around it.
    RECT frame{pixels(kFormClient.left), pixels(kFormClient.top),
               pixels(kFormClient.left) + pixels(kFormClient.width),
               pixels(kFormClient.top) + pixels(kFormClient.height)};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    AdjustWindowRectExForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi_));
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (std::size_t i = 0; i < kFormControls.size(); ++i) {
        const TwipsBox& box = kFormControls[i].box;
        HWND control = controls_[i];
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        if (kFormControls[i].kind == ControlKind::DriveList) {
            // A drop-down list's own height is its closed box, set through its item height;
            // the height it is given is that of the list it drops.
            MoveWindow(control, pixels(box.left), pixels(box.top), pixels(box.width),
                       pixels(box.height) * 8, TRUE);
            // How the box's frame adds to its field, and how a field height asked for is
            // taken, differ between systems: both are measured, and the field set again until
            // the closed box has the layout's height.
            WPARAM asked = 0;
            for (int round = 0; round < 4; ++round) {
                RECT closed{};
                GetWindowRect(control, &closed);
                const int extra = pixels(box.height) - (closed.bottom - closed.top);
                if (extra == 0) break;
                const auto field =
                    SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
                asked = static_cast<WPARAM>(field + extra);
                SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
                const auto taken =
                    SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
                if (static_cast<WPARAM>(taken) != asked)
                    SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                                 asked - (taken - asked));
            }
        } else {
            MoveWindow(control, pixels(box.left), pixels(box.top), pixels(box.width),
                       pixels(box.height), TRUE);
        }
    }
    SendMessageW(control("Dir1"), LB_SETITEMHEIGHT, 0, folderItemHeight());
    SendMessageW(control("File1"), LB_SETITEMHEIGHT, 0, textLineHeight());
    // The pictures are drawn for this DPI: the folders at their size for the 96-dpi inch, the
    // program's icon at the sizes the system asks for.
    for (HICON icon : {openFolder_, closedFolder_, openBox_, closedBox_, bigIcon_, smallIcon_})
        DestroyIcon(icon);
    openFolder_ = makeIcon(kOpenFolderPixels, pixelsAtDpi(kFolderPictureSize, dpi_));
    closedFolder_ = makeIcon(kClosedFolderPixels, pixelsAtDpi(kFolderPictureSize, dpi_));
    openBox_ = makeIcon(kOpenBoxPixels, pixelsAtDpi(kFolderPictureSize, dpi_));
    closedBox_ = makeIcon(kClosedBoxPixels, pixelsAtDpi(kFolderPictureSize, dpi_));
    bigIcon_ = makeIcon(kIconPixels, GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(dpi_)));
    smallIcon_ =
        makeIcon(kIconPixels, GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi_)));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::makeFonts() {
    // Windows' usual size for the controls of a dialog.
    constexpr int kLargestTenths = 80;
    const auto fontOf = [this](int tenths) {
        return CreateFontW(-MulDiv(tenths, dpi_, 720), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg 2");
    };
    HDC dc = GetDC(window_);
    const int tenths = captionFontTenths(kLargestTenths, [&](int tried) {
        HFONT font = fontOf(tried);
        HGDIOBJ old = SelectObject(dc, font);
        bool fits = true;
        for (const ControlPlace& row : kFormControls) {
            if (row.caption[0] == '\0') continue;
            // Beside a box or circle the caption has the control's width less the mark.
            const int mark = row.kind == ControlKind::Button ? MulDiv(8, dpi_, kStandardDpi)
                                                             : MulDiv(20, dpi_, kStandardDpi);
            if (captionWidth(dc, row.caption) + mark > twipsToPixels(row.box.width, dpi_))
                fits = false;
        }
        SelectObject(dc, old);
        DeleteObject(font);
        return fits;
    });
    ReleaseDC(window_, dc);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = fontOf(tenths);
}

int MainWindow::textLineHeight() const {
    TEXTMETRICW metrics{};
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, font_);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    return metrics.tmHeight;
}

int MainWindow::folderItemHeight() const {
    // A row holds a folder's picture and a line of text, whichever is taller.
    return std::max<int>(textLineHeight(), pixelsAtDpi(kFolderPictureSize, dpi_)) + 2;
}

HBRUSH MainWindow::colourFor(HWND control, HDC dc) {
    for (std::size_t i = 0; i < kFormControls.size(); ++i) {
        if (controls_[i] != control || !onRed(kFormControls[i].kind)) continue;
        SetBkColor(dc, RGB(kOptionRedColour.red, kOptionRedColour.green, kOptionRedColour.blue));
        return red_;
    }
    return nullptr;
}

}  // namespace corvalen::window::win32
