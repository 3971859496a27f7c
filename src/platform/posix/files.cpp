#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "posix_backend.hpp"

namespace corvalen::platform::posix {

namespace {

// Closes a descriptor however the copy ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failure to write back cached data is seen.
    int release() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PlatformError systemError(const std::string& operation, const std::string& path, int error) {
    return PlatformError(operation, path, std::generic_category().message(error));
}

std::string ownDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n < 0)
        throw systemError("Could not find the program's own folder", "/proc/self/exe", errno);
    return parentOf(std::string(buffer, static_cast<std::size_t>(n)));
}

void setCurrentDrive(const std::string& path) {
    // A drive here is the volume that holds the path: walk up while the parent folder is
    // still on the same device, and make the top of that walk current.
    const char* operation = "Could not change to the drive of";
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) throw systemError(operation, path, errno);
    std::string top(resolved);
    std::free(resolved);
    struct stat info {};
    if (::stat(top.c_str(), &info) != 0) throw systemError(operation, path, errno);
    const dev_t device = info.st_dev;
    while (top != "/") {
        const std::string parent = parentOf(top);
        struct stat parentInfo {};
        if (::stat(parent.c_str(), &parentInfo) != 0 || parentInfo.st_dev != device) break;
        top = parent;
    }
    if (::chdir(top.c_str()) != 0) throw systemError(operation, path, errno);
}

void setCurrentDirectory(const std::string& path) {
    if (::chdir(path.c_str()) != 0) {
        throw systemError("Could not open the folder", path, errno);
    }
}

void copyFile(const std::string& source, const std::string& target) {
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) throw systemError("Could not read the player", source, errno);
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0) {
        throw systemError("Could not read the player", source, errno);
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        throw PlatformError("Could not read the player", source, "it is not a regular file");
    }

    const char* writing = "Could not copy the player to";
    // Opened without truncating first: a running program fails here (text file busy), and a
    // target that is the source itself under another name must not be emptied.
    FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0755));
    if (out.get() < 0 && errno == ETXTBSY) {
        throw PlatformError(writing, target,
                            std::generic_category().message(ETXTBSY) +
                                " (a player started from this folder is still running)");
    }
    if (out.get() < 0) throw systemError(writing, target, errno);
    struct stat targetInfo {};
    if (::fstat(out.get(), &targetInfo) != 0) throw systemError(writing, target, errno);
    if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) return;
    if (::ftruncate(out.get(), 0) != 0) throw systemError(writing, target, errno);

    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw systemError("Could not read the player", source, errno);
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.get(), buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                throw systemError(writing, target, errno);
            }
            done += put;
        }
    }
    // The copy runs as a program: it keeps the source's permission bits.
    if (::fchmod(out.get(), sourceInfo.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) !=
        0) {
        throw systemError(writing, target, errno);
    }
    if (out.release() != 0) throw systemError(writing, target, errno);
}

}  // namespace corvalen::platform::posix
