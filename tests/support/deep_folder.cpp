#include "deep_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace corvalen::testing {

namespace {

// Each level's name is as long as a name may be, so that few levels are needed.
const std::string kLevelName(200, 'd');

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("deep folder: " + what + ": " + std::strerror(errno));
}

}  // namespace

DeepFolder::DeepFolder(const std::string& inside) : path_(inside) {
    const int top = ::open(inside.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) fail("open " + inside);
    levels_.push_back(top);
    while (path_.size() < PATH_MAX + kLevelName.size()) {
        if (::mkdirat(levels_.back(), kLevelName.c_str(), 0700) != 0) fail("mkdirat");
        const int next =
            ::openat(levels_.back(), kLevelName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) fail("openat");
        levels_.push_back(next);
        path_ += "/" + kLevelName;
    }
}

DeepFolder::~DeepFolder() {
    if (DIR* entries = ::fdopendir(::dup(levels_.back()))) {
        while (const dirent* entry = ::readdir(entries)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(levels_.back(), entry->d_name, 0);
        }
        ::closedir(entries);
    }
    for (std::size_t level = levels_.size() - 1; level > 0; --level) {
        ::close(levels_[level]);
        ::unlinkat(levels_[level - 1], kLevelName.c_str(), AT_REMOVEDIR);
    }
    ::close(levels_.front());
}

void DeepFolder::writeFile(const std::string& name, const std::string& bytes) const {
    const int fd =
        ::openat(levels_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("create " + name);
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written) fail("write " + name);
}

std::string DeepFolder::readFile(const std::string& name) const {
    const int fd = ::openat(levels_.back(), name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

void DeepFolder::enter() const {
    if (::fchdir(levels_.back()) != 0) fail("fchdir");
}

}  // namespace corvalen::testing
