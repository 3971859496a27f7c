#include "native_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

}  // namespace

// Arguments and file names are bytes here, passed on as they came: UTF-8 on any system set up
// for it, and a name in another encoding still opens the file it names.

ProgramArguments programArguments(int argc, char** argv) {
    ProgramArguments arguments;
    arguments.program = argc > 0 && argv[0] ? argv[0] : "spcplay";
    for (int i = 1; i < argc; ++i) arguments.words.emplace_back(argv[i]);
    return arguments;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::FILE* openRegularFile(const std::string& path, std::string& whyNot) {
    // Looked at before the open, so that no device is ever opened (some act on an open);
    // looked at again on what was opened, in case the name changed in between.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (const char* reason = notRegularReason(kindOf(info.st_mode))) {
            whyNot = reason;
            return nullptr;
        }
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        whyNot = std::strerror(errno);
        return nullptr;
    }
    const char* reason = fstat(fd, &info) == 0 ? notRegularReason(kindOf(info.st_mode)) : nullptr;
    std::FILE* file = reason ? nullptr : fdopen(fd, "rb");
    if (!file) {
        whyNot = reason ? reason : std::strerror(errno);
        close(fd);
    }
    return file;
}
