#pragma once

// <windows.h> and the common controls for the window's Windows face, after the platform's
// own header has settled the names both define; and the one conversion of texts into the
// wide calls.

#include "platform/windows_api.hpp"
// windows_api.hpp first: it includes <windows.h> with the macros it must undo.
#include <commctrl.h>

#include <string>

#include "wide_text.hpp"

namespace corvalen::window::win32 {

using corvalen::win32::toUtf8;
using corvalen::win32::toWide;

}  // namespace corvalen::window::win32
