#pragma once

// The tooltip of the file list: hovering a name shows it whole, which the list's fixed width
// may cut, with what the song's tag says about it (window/song_details.hpp). The text is asked
// for when the tip is about to show, so only a hovered file's tag is ever read.

#include <functional>
#include <string>

#include "user32.hpp"

namespace corvalen::window::win32 {

class FileToolTip {
  public:
    // The text for the list's entry at an index (UTF-8 lines joined by '\n').
    using TextFor = std::function<std::string(int index)>;

    FileToolTip() = default;
    ~FileToolTip();
    FileToolTip(const FileToolTip&) = delete;
    FileToolTip& operator=(const FileToolTip&) = delete;

    // Gives `list` (a list box of `owner`) its tooltip.
    void attach(HWND owner, HWND list, TextFor textFor);
    HWND handle() const { return tip_; }
    // Takes a shown tip away when the list's names change under it: the next one shows once
    // the mouse rests on a name again.
    void forget();
    // Asks a shown tip for its text again: the name's tag has been read since it showed.
    void showArrivedText();

  private:
    static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self);
    // The entry under the client point, -1 when the point is below the last entry.
    int entryAt(LPARAM clientPoint) const;

    HWND list_ = nullptr;
    HWND tip_ = nullptr;
    TextFor textFor_;
    int hovered_ = -1;
    std::wstring text_;  // what the tip shows now; it points into this while shown
};

}  // namespace corvalen::window::win32
