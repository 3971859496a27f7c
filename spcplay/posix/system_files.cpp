#include "system_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace corvalen::spcplay {
namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISLNK(mode)) return FileKind::Link;
    return FileKind::Other;
}

// The temporary file to remove when a signal ends the player, kept where a signal handler can
// read it without allocating. An empty name: none.
char pendingRemoval[PATH_MAX + 1];
// Every signal whose default ends the player and that can be caught. SIGPIPE ends it only for
// a closed pipe, which a render never writes to; SIGKILL can't be caught at all.
constexpr int kInterruptingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1,
                                        SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE};

extern "C" void removeAndEnd(int signal) {
    if (pendingRemoval[0] != '\0') unlink(pendingRemoval);
    // Ends as the signal would have ended it, so that whoever waits sees which one it was.
    std::signal(signal, SIG_DFL);
    raise(signal);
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

void setBinaryOutput() {}

QuietErrorOutput::QuietErrorOutput() {
    std::fflush(stderr);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) dup2(nothing, STDERR_FILENO);
    close(nothing);
}

QuietErrorOutput::~QuietErrorOutput() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

std::optional<FileKind> resolvedKind(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return kindOf(info.st_mode);
}

bool isReadOnlyFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::optional<FileKind> entryKind(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    return kindOf(info.st_mode);
}

// One file is one device and one inode number, whatever names and links lead to it.
bool isSameFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

namespace system_detail {

const char* pathSeparators() { return "/"; }

std::FILE* createNewFile(const std::string& path) {
    // The permissions a file made by fopen would have: 0666 less the user's mask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
    }
    return file;
}

bool flushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

void keepPermissionsOf(const std::string& target, std::FILE* file) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        fchmod(fileno(file), info.st_mode & 07777);
}

bool replaceFile(const std::string& from, const std::string& to, std::string& whyNot) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    whyNot = std::strerror(errno);
    return false;
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

void removeOnInterruption(const std::string& path) {
    // The handlers stay once set; with no name pending they only end the player as before.
    static bool handlersSet = false;
    if (!handlersSet && !path.empty()) {
        for (int signal : kInterruptingSignals) {
            struct sigaction action {};
            action.sa_handler = removeAndEnd;
            sigemptyset(&action.sa_mask);
            // A signal someone chose to ignore stays ignored.
            struct sigaction previous {};
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            sigaction(signal, &action, nullptr);
        }
        // Past the file size limit (ulimit -f) a write then fails, and the render says so and
        // removes its file, instead of ending without a word.
        std::signal(SIGXFSZ, SIG_IGN);
        handlersSet = true;
    }
    // The handlers read the name: block them while it changes.
    sigset_t all, previous;
    sigemptyset(&all);
    for (int signal : kInterruptingSignals) sigaddset(&all, signal);
    sigprocmask(SIG_BLOCK, &all, &previous);
    if (path.size() < sizeof pendingRemoval)
        std::memcpy(pendingRemoval, path.c_str(), path.size() + 1);
    else
        pendingRemoval[0] = '\0';
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace system_detail

}  // namespace corvalen::spcplay
