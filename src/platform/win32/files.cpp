#include <string>

#include "win32_backend.hpp"
#include "windows_api.hpp"

namespace corvalen::platform::win32 {

namespace {

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool startsWithDrive(const std::wstring& path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':';
}

}  // namespace

std::string ownDirectory() {
    std::wstring file(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0) {
            throw systemError("Could not find the program's own folder", "", GetLastError());
        }
        // A full buffer means the name was cut short: try again with more room.
        if (length < file.size()) {
            file.resize(length);
            break;
        }
        file.resize(file.size() * 2);
    }
    std::wstring folder = file.substr(0, file.find_last_of(L"\\/"));
    // A root keeps its separator: "C:" alone would mean the drive's current folder.
    if (folder.size() == 2 && startsWithDrive(folder)) folder += L'\\';
    return toUtf8(folder);
}

void setCurrentDrive(const std::string& path) {
    const std::wstring wide = toWide(path);
    // A path without a drive letter (relative, or on a network share) names no drive to
    // change to; the folder is made current by its own step.
    if (!startsWithDrive(wide)) return;
    // "X:" alone: Windows returns to the folder last current on that drive, as a change of
    // drive does; the caller makes the folder itself current next.
    const std::wstring drive = wide.substr(0, 2);
    if (!SetCurrentDirectoryW(drive.c_str())) {
        throw systemError("Could not change to the drive of", path, GetLastError());
    }
}

void setCurrentDirectory(const std::string& path) {
    if (!SetCurrentDirectoryW(toWide(path).c_str())) {
        throw systemError("Could not open the folder", path, GetLastError());
    }
}

void copyFile(const std::string& source, const std::string& target) {
    const std::wstring wideSource = toWide(source);
    // Replacing: an earlier copy is overwritten. A copy that is still running is mapped as a
    // program image and refuses the write with a sharing violation, which is what the user
    // is told.
    if (CopyFileW(wideSource.c_str(), toWide(target).c_str(), FALSE)) return;
    const DWORD error = GetLastError();
    // CopyFileW does not say which side failed; a source that can't be read is named as such.
    const DWORD attributes = GetFileAttributesW(wideSource.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throw systemError("Could not read the player", source, GetLastError());
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw PlatformError("Could not read the player", source, "it is a folder, not a file");
    }
    throw systemError("Could not copy the player to", target, error);
}

}  // namespace corvalen::platform::win32
