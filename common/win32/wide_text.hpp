#pragma once

// UTF-8 to UTF-16 and back, for every text that crosses into the wide Windows calls. Both
// programs convert with it: the front end's platform layer and windows, and the player.

#include <string>

namespace corvalen::win32 {

// UTF-16 for a UTF-8 text; invalid UTF-8 becomes U+FFFD.
std::wstring toWide(const std::string& text);

// UTF-8 for a UTF-16 text.
std::string toUtf8(const std::wstring& text);

}  // namespace corvalen::win32
