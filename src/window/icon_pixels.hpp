#pragma once

// The window's pictures as XPM text (a size line, a colour table, then one string per row):
// drawn once here, read by both faces of the window.

namespace corvalen::window {

// The program's own icon: 32 by 32 pixels in the 16 colours of the classic palette.
extern const char* const kIconPixels[];
// The directory list's pictures, 16 by 16: a closed folder for a subfolder, an open one for
// each folder on the current path.
extern const char* const kClosedFolderPixels[];
extern const char* const kOpenFolderPixels[];
// An archive opened like a folder, 16 by 16: a closed box among the subfolders, an open one
// on the current path.
extern const char* const kClosedBoxPixels[];
extern const char* const kOpenBoxPixels[];

}  // namespace corvalen::window
