// Drives on a Linux machine are its mounted volumes that hold someone's files, plus the home
// folder; a hidden entry is one whose name starts with a dot.

#include "platform/file_system.hpp"

#include <fcntl.h>
#include <limits.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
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

std::filesystem::path systemPath(const std::filesystem::path& path) { return path; }

namespace {

// An entry as the folder's listing gave it: its kind is known without a look at it unless it
// is a link (or the file system gives no kinds).
class ListedItem final : public FolderItem {
  public:
    explicit ListedItem(const std::filesystem::directory_entry& entry) : entry_(entry) {}
    std::filesystem::path name() const override { return entry_.path().filename(); }
    bool hidden() const override { return isHiddenEntry(entry_.path()); }
    bool isFolder() const override {
        std::error_code error;
        return entry_.is_directory(error);
    }
    bool isFile() const override {
        std::error_code error;
        return entry_.is_regular_file(error);
    }

  private:
    const std::filesystem::directory_entry& entry_;
};

}  // namespace

void readFolder(const std::filesystem::path& folder,
                const std::function<bool(const FolderItem&)>& visit) {
    std::error_code error;
    std::filesystem::directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (!visit(ListedItem(*it))) return;
    }
}

void requireReadableFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator probe(folder, error);
    if (error) throw PlatformError("Cannot open the folder", folder, error.message());
}

std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) return current.native();
    // The system keeps the path a deleted folder had, marked as deleted.
    std::string kept = std::filesystem::read_symlink("/proc/self/cwd", error).native();
    if (error) return {};
    const std::string deleted = " (deleted)";
    if (kept.size() > deleted.size() &&
        kept.compare(kept.size() - deleted.size(), deleted.size(), deleted) == 0) {
        kept.resize(kept.size() - deleted.size());
    }
    return kept;
}

std::string listsStartFolder(const std::string& current, const std::string&) { return current; }

std::string usableFolderPath(const std::string& folder) {
    if (folder.size() < PATH_MAX || folder.front() != '/') return folder;
    // Each folder opened this way stays open for the rest of the run, once.
    static std::map<std::string, int> opened;
    static std::mutex openedLock;
    const std::lock_guard<std::mutex> hold(openedLock);
    auto found = opened.find(folder);
    if (found == opened.end()) {
        int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t at = 1; fd >= 0 && at < folder.size();) {
            std::size_t end = folder.find('/', at);
            if (end == std::string::npos) end = folder.size();
            if (end > at) {
                const int inner = ::openat(fd, folder.substr(at, end - at).c_str(),
                                           O_PATH | O_DIRECTORY | O_CLOEXEC);
                ::close(fd);
                fd = inner;
            }
            at = end + 1;
        }
        // A part that can't be opened leaves the path as it is: using it says what is wrong.
        if (fd < 0) return folder;
        found = opened.emplace(folder, fd).first;
    }
    return "/proc/self/fd/" + std::to_string(found->second);
}

std::string whyUnreadable(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::generic_category().message(errno);
    ::close(fd);
    return {};
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace corvalen::platform
