#include "system_files.hpp"

#include <sys/stat.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "wide_text.hpp"

namespace corvalen::spcplay {
namespace {

using corvalen::win32::toUtf8;
using corvalen::win32::toWide;

// The C run time's status knows these four types (a block device never occurs).
FileKind kindOf(unsigned mode) {
    switch (mode & _S_IFMT) {
        case _S_IFREG:
            return FileKind::Regular;
        case _S_IFDIR:
            return FileKind::Folder;
        case _S_IFIFO:
            return FileKind::Pipe;
        case _S_IFCHR:
            return FileKind::Device;
        default:
            return FileKind::Other;
    }
}

// What an open file is, by the type of its handle.
FileKind kindOfOpen(std::FILE* file) {
    switch (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
        case FILE_TYPE_DISK:
            return FileKind::Regular;
        case FILE_TYPE_CHAR:
            return FileKind::Device;
        case FILE_TYPE_PIPE:
            return FileKind::Pipe;
        default:
            return FileKind::Other;
    }
}

// Windows' own sentence for an error code, without the line break it ends with.
std::string describeError(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return "Windows error " + std::to_string(error);
    std::wstring message(text, length);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return toUtf8(message);
}

// The volume and the file's index on it name one file, whatever names and links lead to it.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    // No access asked for, only the file's information; folders open only with backup
    // semantics. Links are followed, as for any open.
    HANDLE file =
        CreateFileW(toWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

}  // namespace

ProgramArguments programArguments(int argc, char** argv) {
    ProgramArguments arguments;
    // The wide command line is split by the same rules the C run time used for argv, which
    // stays the fallback should the split fail.
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            std::string word = toUtf8(wide[i]);
            if (i == 0) {
                arguments.program = std::move(word);
            } else {
                arguments.words.push_back(std::move(word));
            }
        }
        LocalFree(wide);
        return arguments;
    }
    arguments.program = argc > 0 && argv[0] ? argv[0] : "spcplay";
    for (int i = 1; i < argc; ++i) arguments.words.emplace_back(argv[i]);
    return arguments;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return _wfopen(toWide(path).c_str(), toWide(mode).c_str());
}

std::FILE* openRegularFile(const std::string& path, std::string& whyNot) {
    // Opening a pipe or a device by name can wait or act, so their type is looked at first.
    struct _stat64 info {};
    if (_wstat64(toWide(path).c_str(), &info) == 0) {
        if (const char* reason = notRegularReason(kindOf(info.st_mode))) {
            whyNot = reason;
            return nullptr;
        }
    }
    std::FILE* file = openFile(path, "rb");
    if (!file) {
        whyNot = std::strerror(errno);
        return nullptr;
    }
    // A device's name ("NUL", "CON") names it in every folder, and not every C run time's
    // status says what it is; the open handle does, and opening one waits for nothing.
    if (const char* reason = notRegularReason(kindOfOpen(file))) {
        std::fclose(file);
        whyNot = reason;
        return nullptr;
    }
    return file;
}

std::optional<FileKind> entryKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    // A device name ("NUL", "COM1") has attributes too; its status tells it apart.
    struct _stat64 info {};
    if (_wstat64(toWide(path).c_str(), &info) == 0) return kindOf(info.st_mode);
    return FileKind::Regular;
}

void setBinaryOutput() { _setmode(_fileno(stdout), _O_BINARY); }

// unarr reports its steps on the error output: it goes to NUL meanwhile. A program started
// without an error output has none to keep.
QuietErrorOutput::QuietErrorOutput() {
    std::fflush(stderr);
    const int output = _fileno(stderr);
    if (output < 0) return;
    const int nothing = _wopen(L"NUL", _O_WRONLY);
    if (nothing < 0) return;
    saved_ = _dup(output);
    if (saved_ >= 0) _dup2(nothing, output);
    _close(nothing);
}

QuietErrorOutput::~QuietErrorOutput() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    _dup2(saved_, _fileno(stderr));
    _close(saved_);
}

std::optional<FileKind> resolvedKind(const std::string& path) {
    const std::optional<FileKind> kind = entryKind(path);
    if (kind != FileKind::Link) return kind;
    // What a link leads to: Windows opens the target unless asked for the link itself.
    HANDLE target =
        CreateFileW(toWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(target, &information) != 0;
    const DWORD type = GetFileType(target);
    CloseHandle(target);
    if (type != FILE_TYPE_DISK) return FileKind::Device;
    if (!known) return FileKind::Other;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder
                                                                     : FileKind::Regular;
}

bool isReadOnlyFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isSameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> a = identityOf(first), b = identityOf(second);
    return a && b && a->volume == b->volume && a->indexHigh == b->indexHigh &&
           a->indexLow == b->indexLow;
}

namespace system_detail {

const char* pathSeparators() { return "/\\"; }

void keepPermissionsOf(const std::string&, std::FILE*) {
    // A new file takes its folder's access rules, as the one it replaces did.
}

std::FILE* createNewFile(const std::string& path) {
    // _O_EXCL: fail when the file exists. The C run time's own "x" mode is not in every one.
    const int fd = _wopen(toWide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        _close(fd);
        DeleteFileW(toWide(path).c_str());
        errno = error;
    }
    return file;
}

bool flushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool replaceFile(const std::string& from, const std::string& to, std::string& whyNot) {
    if (MoveFileExW(toWide(from).c_str(), toWide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    whyNot = describeError(GetLastError());
    return false;
}

void removeFile(const std::string& path) { DeleteFileW(toWide(path).c_str()); }

// The temporary file stays open while a render runs, and Windows removes no open file: after
// Ctrl+C the old target is still whole, and the temporary ".part" file is left beside it.
void removeOnInterruption(const std::string&) {}

}  // namespace system_detail

}  // namespace corvalen::spcplay
