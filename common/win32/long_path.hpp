#pragma once

// Windows' plain file calls stop at MAX_PATH characters; its long form ("\\?\" before a full
// path) takes paths of any length. Both programs' file calls go through this: the front end's
// platform layer and the archive reader, whose archives may lie as deep as any song.

#include <cstddef>
#include <string>

namespace corvalen::win32 {

// From this length on a path is handed over in its long form: a folder's path must leave
// room for a file name of 8.3 characters within MAX_PATH (260).
inline constexpr std::size_t kLongPathFrom = 260 - 12;

inline constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
inline constexpr wchar_t kLongNetworkPrefix[] = L"\\\\?\\UNC\\";

// Whether `path` starts with a drive letter and its colon ("C:").
bool startsWithDrive(const std::wstring& path);
// `path` made full as Windows resolves it (the current folder, "." and ".."); `path` itself
// when that fails.
std::wstring fullPath(const std::wstring& path);
// `path` as the file calls take it however long it is: from MAX_PATH on, its long form
// ("\\?\" before the full path); shorter paths as they are.
std::wstring longForm(const std::wstring& path);

}  // namespace corvalen::win32
