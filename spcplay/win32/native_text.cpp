#include "native_text.hpp"

#include <sys/stat.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cerrno>
#include <cstring>

#include "platform/win32/wide_text.hpp"

using corvalen::platform::win32::toUtf8;
using corvalen::platform::win32::toWide;

namespace {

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
    if (!file) whyNot = std::strerror(errno);
    return file;
}
