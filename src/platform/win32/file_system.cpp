// Drives on Windows are its drive letters; a hidden entry is one the system marks hidden.

#include "platform/file_system.hpp"

#include <system_error>

#include "platform/command_line.hpp"
#include "platform/windows_api.hpp"
#include "win32_backend.hpp"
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
    const DWORD attributes = GetFileAttributesW(win32::longForm(entry.native()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

std::filesystem::path systemPath(const std::filesystem::path& path) {
    return win32::longForm(path.native());
}

namespace {

// `name` within `folder`, with one separator between them.
std::wstring within(const std::wstring& folder, const wchar_t* name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + name;
}

// A folder's entries as Windows lists them, with their attributes: a listing needs no look
// at each entry, except at a link, whose kind is that of what it points to.
class FoundItem final : public FolderItem {
  public:
    FoundItem(const std::wstring& folder, const WIN32_FIND_DATAW& found)
        : folder_(folder), found_(found) {}
    std::filesystem::path name() const override { return found_.cFileName; }
    bool hidden() const override { return (found_.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0; }
    bool isFolder() const override {
        const DWORD attributes = followedAttributes();
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool isFile() const override {
        const DWORD attributes = followedAttributes();
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

  private:
    DWORD followedAttributes() const {
        if (!(found_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return found_.dwFileAttributes;
        return GetFileAttributesW(win32::longForm(within(folder_, found_.cFileName)).c_str());
    }

    const std::wstring& folder_;
    const WIN32_FIND_DATAW& found_;
};

// The search for every entry of `folder`, closed when it goes.
class FolderSearch {
  public:
    explicit FolderSearch(const std::wstring& folder) {
        search_ =
            FindFirstFileExW(win32::longForm(within(folder, L"*")).c_str(), FindExInfoBasic,
                             &found_, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        // An empty drive has not even "." and "..": nothing found is no failure.
        error_ = search_ == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (error_ == ERROR_FILE_NOT_FOUND) error_ = ERROR_SUCCESS;
    }
    ~FolderSearch() {
        if (search_ != INVALID_HANDLE_VALUE) FindClose(search_);
    }
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // The system's error when the folder could not be read, or ERROR_SUCCESS.
    DWORD error() const { return error_; }
    // The entry found last, or nullptr once there are no more.
    const WIN32_FIND_DATAW* current() const {
        return search_ != INVALID_HANDLE_VALUE && !ended_ ? &found_ : nullptr;
    }
    void next() { ended_ = !FindNextFileW(search_, &found_); }

  private:
    HANDLE search_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW found_{};
    DWORD error_ = ERROR_SUCCESS;
    bool ended_ = false;
};

bool isDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

void readFolder(const std::filesystem::path& folder,
                const std::function<bool(const FolderItem&)>& visit) {
    // Listed here rather than by the standard library's folder reading, which stops at
    // MAX_PATH.
    const std::wstring path = folder.native();
    for (FolderSearch search(path); const WIN32_FIND_DATAW* found = search.current();
         search.next()) {
        if (isDotEntry(found->cFileName)) continue;
        if (!visit(FoundItem(path, *found))) return;
    }
}

void requireReadableFolder(const std::string& folder) {
    const FolderSearch search(win32::toWide(folder));
    if (search.error() != ERROR_SUCCESS)
        throw win32::systemError("Cannot open the folder", folder, search.error());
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
    // Every call given a path takes it in its long form when it needs one (systemPath).
    return folder;
}

std::string whyUnreadable(const std::filesystem::path& file) {
    HANDLE opened = CreateFileW(win32::longForm(file.native()).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return win32::systemError("", "", GetLastError()).reason();
    CloseHandle(opened);
    return {};
}

std::vector<std::string> programArguments(int, char**) {
    // The narrow arguments arrive in the ANSI code page and lose what it can't spell.
    std::vector<std::string> words = splitCommandLine(win32::toUtf8(GetCommandLineW()));
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace corvalen::platform
