#include "file_tooltip.hpp"

namespace corvalen::window::win32 {

namespace {

constexpr UINT_PTR kToolTipSubclass = 2;
// Wide enough that no line of a name or a tag is ever wrapped; setting a width at all is what
// lets the tip show the lines one under another.
constexpr LPARAM kWidestTip = 4096;

}  // namespace

FileToolTip::~FileToolTip() {
    if (list_ != nullptr) RemoveWindowSubclass(list_, listProcedure, kToolTipSubclass);
    if (tip_ != nullptr) DestroyWindow(tip_);
}

void FileToolTip::attach(HWND owner, HWND list, TextFor textFor) {
    list_ = list;
    textFor_ = std::move(textFor);
    // No prefix handling: an ampersand in a file name is a character like any other.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
    if (tip_ == nullptr) return;  // the list works without its tooltip
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = list;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kWidestTip);
    SetWindowSubclass(list, listProcedure, kToolTipSubclass, reinterpret_cast<DWORD_PTR>(this));
}

void FileToolTip::forget() {
    hovered_ = -1;
    if (tip_ != nullptr) SendMessageW(tip_, TTM_POP, 0, 0);
}

void FileToolTip::showArrivedText() {
    if (tip_ == nullptr || hovered_ < 0 || !IsWindowVisible(tip_)) return;
    // Setting the tool's text to "ask for it" again makes a shown tip ask at once and show the
    // answer in place; a tip that is not showing asks when it next shows.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = list_;
    tool.uId = reinterpret_cast<UINT_PTR>(list_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

int FileToolTip::entryAt(LPARAM clientPoint) const {
    const LRESULT found = SendMessageW(list_, LB_ITEMFROMPOINT, 0, clientPoint);
    // The high word says the point lies outside every entry (below the last one).
    return HIWORD(found) != 0 ? -1 : static_cast<int>(LOWORD(found));
}

LRESULT CALLBACK FileToolTip::listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
    auto* tip = reinterpret_cast<FileToolTip*>(self);
    if (message == WM_MOUSEMOVE) {
        // One tip for the whole list: moving to another entry takes the shown tip away, and
        // the next one appears after the usual pause, with that entry's text.
        const int hovered = tip->entryAt(lParam);
        if (hovered != tip->hovered_) {
            tip->hovered_ = hovered;
            SendMessageW(tip->tip_, TTM_POP, 0, 0);
        }
    } else if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == tip->tip_ && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(list, &cursor);
            const int entry = tip->entryAt(MAKELPARAM(cursor.x, cursor.y));
            // Below the last entry there is nothing to show, and an empty text shows no tip.
            tip->text_ = entry < 0 ? std::wstring() : toWide(tip->textFor_(entry));
            info->lpszText = tip->text_.data();
            return 0;
        }
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace corvalen::window::win32
