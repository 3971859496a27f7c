// Drives on a Linux machine are its mounted volumes that hold someone's files, plus the home
// folder; a hidden entry is one whose name starts with a dot.

#include "platform/file_system.hpp"

#include <limits.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "platform/platform.hpp"
#include "posix_backend.hpp"

namespace corvalen::platform {

namespace posix {

namespace {

// File systems that hold kernel or session state rather than anyone's files.
constexpr std::array kPseudoFileSystems = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2",         "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl",         "hugetlbfs",
    "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",           "rpc_pipefs",
    "securityfs", "sysfs",       "tmpfs",    "tracefs",  "fuse.gvfsd-fuse", "fuse.portal",
};

bool isUnder(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string realPathOf(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// udev writes blanks and other awkward bytes of a label as \xNN in the link's name.
std::string decodeLabel(const std::string& name) {
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            label += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            label += name[i];
        }
    }
    return label;
}

// The volume label of a block device, from the links udev keeps by label; "" when none.
std::string labelOf(const std::string& device) {
    const std::string target = realPathOf(device);
    if (target.empty()) return {};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/disk/by-label", error)) {
        if (realPathOf(entry.path().string()) == target) {
            return decodeLabel(entry.path().filename().string());
        }
    }
    return {};
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

std::string captionFor(const std::string& root, const std::string& name) {
    return name.empty() ? root : root + " [" + name + "]";
}

}  // namespace

bool isUserVolume(const std::string& fileSystemType, const std::string& root) {
    for (const char* pseudo : kPseudoFileSystems) {
        if (fileSystemType == pseudo) return false;
    }
    // Removable media appear under /media, /run/media and /mnt; the rest of these folders
    // belong to the system.
    if (isUnder(root, "/run/media")) return true;
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/var/lib"}) {
        if (isUnder(root, system)) return false;
    }
    return true;
}

}  // namespace posix

std::vector<Drive> listDrives() {
    std::vector<Drive> drives;
    if (FILE* mounts = ::setmntent("/proc/self/mounts", "re")) {
        mntent entry{};
        std::array<char, 4096> text{};
        while (::getmntent_r(mounts, &entry, text.data(), static_cast<int>(text.size()))) {
            const std::string root = entry.mnt_dir;
            // Single files bound into place (a container's /etc/hosts, say) are no drives, and
            // a folder mounted twice is one drive.
            if (!posix::isUserVolume(entry.mnt_type, root) || !posix::isFolder(root)) continue;
            if (std::any_of(drives.begin(), drives.end(),
                            [&](const Drive& d) { return d.root == root; })) {
                continue;
            }
            drives.push_back({root, posix::captionFor(root, posix::labelOf(entry.mnt_fsname))});
        }
        ::endmntent(mounts);
    }
    // The home folder is where a user's own files live, mounted on its own or not.
    const std::string home = posix::homeFolder();
    if (!home.empty() && std::none_of(drives.begin(), drives.end(),
                                      [&](const Drive& d) { return d.root == home; })) {
        drives.push_back({home, posix::captionFor(home, "home")});
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.root < b.root; });
    return drives;
}

bool isHiddenEntry(const std::filesystem::path& entry) {
    const std::string name = entry.filename().native();
    return !name.empty() && name.front() == '.';
}

void requireReadableFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator probe(folder, error);
    if (error) throw PlatformError("Cannot open the folder", folder, error.message());
}

}  // namespace corvalen::platform
