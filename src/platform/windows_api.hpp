#pragma once

// <windows.h> for every Windows part of the front end: the platform's backend, the window's
// Windows face and their tests. Nothing else includes it.
//
// <windows.h> defines WM_CLOSE, SW_HIDE, MB_OK, MB_ICONINFORMATION and IDOK as macros, which
// would rewrite the constants of the same names in platform.hpp into numbers. They are
// undefined here, after checking that the platform's constants carry the same values, so
// that code on this side passes the platform's constants to user32 unchanged.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace corvalen::platform::win32 {
inline constexpr unsigned kUser32WmClose = WM_CLOSE;
inline constexpr int kUser32SwHide = SW_HIDE;
inline constexpr int kUser32MbOk = MB_OK;
inline constexpr int kUser32MbIconInformation = MB_ICONINFORMATION;
inline constexpr int kUser32IdOk = IDOK;
}  // namespace corvalen::platform::win32

#undef WM_CLOSE
#undef SW_HIDE
#undef MB_OK
#undef MB_ICONINFORMATION
#undef IDOK

#include "platform/platform.hpp"

static_assert(corvalen::platform::WM_CLOSE == corvalen::platform::win32::kUser32WmClose);
static_assert(corvalen::platform::SW_HIDE == corvalen::platform::win32::kUser32SwHide);
static_assert(corvalen::platform::MB_OK == corvalen::platform::win32::kUser32MbOk);
static_assert(corvalen::platform::MB_ICONINFORMATION ==
              corvalen::platform::win32::kUser32MbIconInformation);
static_assert(corvalen::platform::IDOK == corvalen::platform::win32::kUser32IdOk);
