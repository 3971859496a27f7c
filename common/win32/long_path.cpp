/*
 * Puts the long-form prefix on full paths of 248 characters or more; shorter, already prefixed and
 * device paths come back unchanged.
 */
#include "long_path.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace corvalen::win32 {
namespace {

// Ties the header's literal 260 to the real MAX_PATH, so the header need not include windows.h.
static_assert(kLongPathFrom == MAX_PATH - 12);

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool startsWithDrive(const std::wstring& path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':';
}

std::wstring fullPath(const std::wstring& path) {
    // Without a buffer the call returns the size including the closing null; the second call
    // returns the length without it, so success is below `size`.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

std::wstring longForm(const std::wstring& path) {
    if (path.size() < kLongPathFrom || startsWith(path, kLongPrefix) ||
        startsWith(path, L"\\\\.\\"))
        return path;
    // The long form is taken word for word: ".." and "/" are resolved first.
    const std::wstring full = fullPath(path);
    // \\server\share\a loses its two leading backslashes and becomes \\?\UNC\server\share\a.
    if (startsWith(full, L"\\\\")) return kLongNetworkPrefix + full.substr(2);
    if (full.size() >= 3 && startsWithDrive(full) && full[2] == L'\\') return kLongPrefix + full;
    return path;
}

}  // namespace corvalen::win32
