#pragma once

// The window's XPM pictures as Windows icons.

#include "user32.hpp"

namespace corvalen::window::win32 {

// An icon `size` pixels square drawn from `xpm`; each pixel is repeated or dropped to reach
// the size, which keeps the drawing's hard edges. The caller destroys it (DestroyIcon).
HICON makeIcon(const char* const* xpm, int size);

}  // namespace corvalen::window::win32
