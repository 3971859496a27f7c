// The calls that take no long form of a path (making a folder current, starting a program)
// take the folder's short name instead, where the volume keeps short names. The long form
// itself is common/win32/long_path.cpp's, which the archive reader uses too.

#include <string>

#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform::win32 {

namespace {

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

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
