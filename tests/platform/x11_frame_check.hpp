#pragma once

// Kept apart from the tests because Xlib's macros (Bool, None, Status) clash with GoogleTest.

#include <cstdint>

namespace corvalen::testing {

// Whether a window manager has put `window` inside a frame of its own.
bool isFramed(std::uintptr_t window);

}  // namespace corvalen::testing
