// Windows' plain file calls stop at MAX_PATH characters. Its long form ("\\?\" before a full
// path) takes paths of any length in the file calls; the calls that take no long form (making
// a folder current, starting a program) take the folder's short name instead, where the
// volume keeps short names.

#include <string>

#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform::win32 {

namespace {

// From this length on a path is handed over in its long form: a folder's path must leave
// room for a file name of 8.3 characters within MAX_PATH.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
constexpr wchar_t kLongNetworkPrefix[] = L"\\\\?\\UNC\\";

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool startsWithDrive(const std::wstring& path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':';
}

std::wstring fullPath(const std::wstring& path) {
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
    if (startsWith(full, L"\\\\")) return kLongNetworkPrefix + full.substr(2);
    if (full.size() >= 3 && startsWithDrive(full) && full[2] == L'\\') return kLongPrefix + full;
    return path;
}

std::wstring shortForm(const std::wstring& path) {
    if (path.size() < kLongPathFrom) return path;
    const std::wstring named = longForm(path);
    const DWORD size = GetShortPathNameW(named.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring shortened(size, L'\0');
    const DWORD length = GetShortPathNameW(named.c_str(), shortened.data(), size);
    if (length == 0 || length >= size) return path;
    shortened.resize(length);
    if (startsWith(shortened, kLongNetworkPrefix))
        shortened = L"\\\\" + shortened.substr(std::wstring(kLongNetworkPrefix).size());
    else if (startsWith(shortened, kLongPrefix))
        shortened = shortened.substr(std::wstring(kLongPrefix).size());
    // A volume without short names gives a path as long as before: the caller's call then
    // says what Windows makes of it.
    return shortened.size() < kLongPathFrom ? shortened : path;
}

}  // namespace corvalen::platform::win32
