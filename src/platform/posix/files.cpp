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

namespace {

// Whether a program still runs from `target`: the system refuses to open a running program
// for writing. Only a regular file is probed (never a link, a FIFO or a device, which an
// open could follow, block on or disturb); whatever cannot be probed is not running.
bool isRunningProgram(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == ETXTBSY;
}

// Whether `target` is a regular file (not a link to one) that nobody may write.
bool isReadOnlyFile(const std::string& target) {
    struct stat info {};
    return ::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A new hidden file beside `target`, removed again unless the copy is put in place.
class TemporaryCopy {
  public:
    explicit TemporaryCopy(const std::string& target)
        : path_(parentOf(target) + "/." + target.substr(target.find_last_of('/') + 1) + ".XXXXXX"),
          fd_(::mkostemp(path_.data(), O_CLOEXEC)),
          created_(fd_.get() >= 0) {}
    ~TemporaryCopy() {
        if (created_ && !placed_) ::unlink(path_.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    int fd() const { return fd_.get(); }
    int close() { return fd_.release(); }
    // Renames the copy over `target`: a link there is replaced, never followed.
    int placeAt(const std::string& target) {
        const int rc = ::rename(path_.c_str(), target.c_str());
        placed_ = rc == 0;
        return rc;
    }

  private:
    std::string path_;
    FileDescriptor fd_;
    bool created_;
    bool placed_ = false;
};

}  // namespace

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
    // Replacing a running player would succeed here, but the player the user started from
    // this folder would then no longer be the one Play starts next; say so instead.
    if (isRunningProgram(target)) throw PlatformError(writing, target, kPlayerStillRunningReason);
    // The rename below would replace a file whatever its permission bits; one that nobody may
    // write was protected on purpose, and is left as it is.
    if (isReadOnlyFile(target)) throw PlatformError(writing, target, kReadOnlyCopyReason);
    // The copy is written to a new file and renamed into place, so that a link named like the
    // target is replaced rather than written through, and a half-written copy never runs.
    TemporaryCopy copy(target);
    if (copy.fd() < 0) throw systemError(writing, target, errno);

    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw systemError("Could not read the player", source, errno);
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(copy.fd(), buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                throw systemError(writing, target, errno);
            }
            done += put;
        }
    }
    // The copy runs as a program: it keeps the source's permission bits, and stays writable
    // by its owner, so that an installed player without write bits does not make the next
    // Play take its own copy for a protected file.
    const mode_t mode =
        (sourceInfo.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) | S_IWUSR;
    if (::fchmod(copy.fd(), mode) != 0) {
        throw systemError(writing, target, errno);
    }
    // Closed before it is put in place, so that a failure to write back cached data is seen
    // and so that the new program file is not held open for writing when it is started.
    if (copy.close() != 0) throw systemError(writing, target, errno);
    if (copy.placeAt(target) != 0) throw systemError(writing, target, errno);
}

}  // namespace corvalen::platform::posix
