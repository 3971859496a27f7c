#include <string>

#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform::win32 {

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
    // The current folder can't be longer than MAX_PATH: one nested deeper is made current by
    // its short name, the name the player then reads its song through.
    if (!SetCurrentDirectoryW(shortForm(toWide(path)).c_str())) {
        throw systemError("Could not open the folder", path, GetLastError());
    }
}

namespace {

const char* const kWriting = "Could not copy the player to";
const char* const kReading = "Could not read the player";

// Whether a program runs from `target`: Windows refuses to open a running program's file for
// writing. A link by that name is opened itself, never what it points to.
bool isRunningProgram(const std::wstring& target) {
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether `target` is a file (not a folder, not a link) marked read-only.
bool isReadOnlyFile(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// The reason a failed copy of `source` gives: the source's own fault when it can't be read.
void throwForUnreadableSource(const std::string& source) {
    const DWORD attributes = GetFileAttributesW(longForm(toWide(source)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throw systemError(kReading, source, GetLastError());
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw PlatformError(kReading, source, "it is a folder, not a file");
    }
}

// A new hidden file beside `target`, deleted again unless it is put in place.
class TemporaryCopy {
  public:
    explicit TemporaryCopy(const std::wstring& target) {
        const std::size_t slash = target.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
        const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
        // Its name is longer than the target's, and may need the long form where that didn't.
        path_ = longForm(folder + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) +
                         L"." + std::to_wstring(GetTickCount64()) + L".part");
    }
    ~TemporaryCopy() {
        if (made_ && !placed_) DeleteFileW(path_.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    // Copies `source` into the new file, which must not exist yet.
    bool copyFrom(const std::wstring& source) {
        made_ = CopyFileW(source.c_str(), path_.c_str(), TRUE) != 0;
        if (!made_) return false;
        // CopyFileW passes the source's attributes on: an installed player marked read-only
        // would make the next Play take its own copy for a protected file.
        SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        return true;
    }
    // Renames the copy over `target`: a link there is replaced, never followed.
    bool placeAt(const std::wstring& target) {
        placed_ = MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        return placed_;
    }

  private:
    std::wstring path_;
    bool made_ = false;
    bool placed_ = false;
};

}  // namespace

void copyFile(const std::string& source, const std::string& target) {
    const std::wstring wideSource = longForm(toWide(source));
    const std::wstring wideTarget = longForm(toWide(target));
    // An earlier copy that still runs is the player the user started from this folder;
    // replacing it is refused, as is replacing a file someone marked read-only.
    if (isRunningProgram(wideTarget))
        throw PlatformError(kWriting, target, kPlayerStillRunningReason);
    if (isReadOnlyFile(wideTarget)) throw PlatformError(kWriting, target, kReadOnlyCopyReason);
    // Written to a new file and renamed into place: a link named like the target (symbolic or
    // hard) is replaced rather than written through, and a half-written copy never runs.
    TemporaryCopy copy(wideTarget);
    if (!copy.copyFrom(wideSource)) {
        const DWORD error = GetLastError();
        throwForUnreadableSource(source);
        throw systemError(kWriting, target, error);
    }
    if (!copy.placeAt(wideTarget)) {
        const DWORD error = GetLastError();
        // Started in the moment between the check and the rename.
        if (isRunningProgram(wideTarget)) {
            throw PlatformError(kWriting, target, kPlayerStillRunningReason);
        }
        throw systemError(kWriting, target, error);
    }
}

}  // namespace corvalen::platform::win32
