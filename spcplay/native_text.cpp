#include "native_text.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Why a file of this type is not read as a song; nullptr for a regular file.
const char* notRegularReason(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return nullptr;
        case S_IFDIR:
            return "it is a folder, not a regular file";
#if defined(S_IFIFO)
        case S_IFIFO:
            return "it is a named pipe (FIFO), not a regular file";
#endif
        case S_IFCHR:
#if defined(S_IFBLK)
        case S_IFBLK:
#endif
            return "it is a device, not a regular file";
        default:
            return "it is not a regular file";
    }
}

#if defined(_WIN32)
std::wstring toWide(const std::string& text) {
    if (text.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string toUtf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}
#endif

}  // namespace

ProgramArguments programArguments(int argc, char** argv) {
    ProgramArguments arguments;
#if defined(_WIN32)
    // The wide command line is split by the same rules the C run time used for argv.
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
#endif
    arguments.program = argc > 0 && argv[0] ? argv[0] : "spcplay";
    for (int i = 1; i < argc; ++i) arguments.words.emplace_back(argv[i]);
    return arguments;
}

std::FILE* openFile(const std::string& path, const char* mode) {
#if defined(_WIN32)
    return _wfopen(toWide(path).c_str(), toWide(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

#if defined(_WIN32)
std::FILE* openRegularFile(const std::string& path, std::string& whyNot) {
    struct _stat64 info {};
    if (_wstat64(toWide(path).c_str(), &info) == 0) {
        if (const char* reason = notRegularReason(info.st_mode)) {
            whyNot = reason;
            return nullptr;
        }
    }
    std::FILE* file = openFile(path, "rb");
    if (!file) whyNot = std::strerror(errno);
    return file;
}
#else
std::FILE* openRegularFile(const std::string& path, std::string& whyNot) {
    // Looked at before the open, so that no device is ever opened (some act on an open);
    // looked at again on what was opened, in case the name changed in between.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (const char* reason = notRegularReason(info.st_mode)) {
            whyNot = reason;
            return nullptr;
        }
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        whyNot = std::strerror(errno);
        return nullptr;
    }
    const char* reason = fstat(fd, &info) == 0 ? notRegularReason(info.st_mode) : nullptr;
    std::FILE* file = reason ? nullptr : fdopen(fd, "rb");
    if (!file) {
        whyNot = reason ? reason : std::strerror(errno);
        close(fd);
    }
    return file;
}
#endif
