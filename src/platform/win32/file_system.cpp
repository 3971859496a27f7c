// Drives on Windows are its drive letters; a hidden entry is one the system marks hidden.

#include "platform/file_system.hpp"

#include <system_error>

#include "win32_backend.hpp"
#include "windows_api.hpp"

namespace corvalen::platform {

std::vector<Drive> listDrives() {
    std::vector<Drive> drives;
    const DWORD letters = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(letters & (1u << i))) continue;
        const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
        // A drive without a medium has no label to show, and is still offered: choosing it
        // says what is wrong.
        wchar_t label[MAX_PATH + 1] = {};
        const bool labelled = GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr,
                                                    nullptr, nullptr, nullptr, 0) &&
                              label[0] != L'\0';
        const std::string shown = win32::toUtf8(root.substr(0, 2));
        drives.push_back(
            {win32::toUtf8(root), labelled ? shown + " [" + win32::toUtf8(label) + "]" : shown});
    }
    return drives;
}

bool isHiddenEntry(const std::filesystem::path& entry) {
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

void requireReadableFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator probe(std::filesystem::path(win32::toWide(folder)), error);
    if (error) throw PlatformError("Cannot open the folder", folder, error.message());
}

}  // namespace corvalen::platform
