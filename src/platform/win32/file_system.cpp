// Drives on Windows are its drive letters; a hidden entry is one the system marks hidden.

#include "platform/file_system.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/command_line.hpp"
#include "win32_backend.hpp"
#include "windows_api.hpp"
// clang-format off
// The shell's headers need <windows.h> before them, and after platform.hpp (windows_api.hpp).
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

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

std::string currentFolder() {
    // Windows keeps the current folder open, so it can't be deleted while it is current.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : win32::toUtf8(current.native());
}

namespace {

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string listsStartFolder(const std::string& current, const std::string& own) {
    const std::wstring wideCurrent = win32::toWide(current);
    const std::wstring wideOwn = win32::toWide(own);
    if (CompareStringOrdinal(wideCurrent.c_str(), -1, wideOwn.c_str(), -1, TRUE) != CSTR_EQUAL)
        return current;
    for (REFKNOWNFOLDERID id : {FOLDERID_Music, FOLDERID_Profile}) {
        const std::wstring folder = knownFolder(id);
        if (!folder.empty() && isFolder(folder)) return win32::toUtf8(folder);
    }
    return current;
}

std::string usableFolderPath(const std::string& folder) {
    // Paths past MAX_PATH need Windows' own "\\?\" form, which nothing here uses yet; the
    // path is handed back as it is.
    return folder;
}

int tryOpenForReading(const std::filesystem::path& file) {
    errno = 0;
    std::FILE* opened = ::_wfopen(file.c_str(), L"rb");
    if (opened == nullptr) return errno != 0 ? errno : EACCES;
    std::fclose(opened);
    return 0;
}

std::vector<std::string> programArguments(int, char**) {
    // The narrow arguments arrive in the ANSI code page and lose what it can't spell.
    std::vector<std::string> words = splitCommandLine(win32::toUtf8(GetCommandLineW()));
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace corvalen::platform
