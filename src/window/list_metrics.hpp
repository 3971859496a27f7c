#pragma once

// How the directory list draws an entry on both faces, in pixels at the standard 96 dots per
// inch: indented by its depth below the root, so that the list reads as a path from the root
// down, then its folder picture, then its name.

#include "window/form_layout.hpp"

namespace corvalen::window {

inline constexpr int kFolderIndentPerLevel = 6;
inline constexpr int kFolderPictureSize = 16;
// Between the picture and the name.
inline constexpr int kFolderNameGap = 3;

// A length of standard pixels at `dpi` dots per inch, rounded to the nearest.
constexpr int pixelsAtDpi(int pixels, int dpi) {
    return (pixels * dpi + kStandardDpi / 2) / kStandardDpi;
}

}  // namespace corvalen::window
