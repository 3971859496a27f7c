#include "window/user_drives.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>

namespace corvalen::window {

namespace {

bool isUnder(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// File systems that hold kernel or session state rather than anyone's files.
constexpr std::array kPseudoFileSystems = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2",         "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl",         "hugetlbfs",
    "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",           "rpc_pipefs",
    "securityfs", "sysfs",       "tmpfs",    "tracefs",  "fuse.gvfsd-fuse", "fuse.portal",
};

QString captionFor(const QString& root, const QString& name) {
    const QString shown = QDir::toNativeSeparators(root);
    return name.isEmpty() ? shown : QStringLiteral("%1 [%2]").arg(shown, name);
}

}  // namespace

bool isUserVolume(const QByteArray& fileSystemType, const QString& root) {
    for (const char* pseudo : kPseudoFileSystems) {
        if (fileSystemType == pseudo) return false;
    }
    // Removable media appear under /media, /run/media and /mnt; the rest of these folders
    // belong to the system.
    if (isUnder(root, QStringLiteral("/run/media"))) return true;
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/var/lib"}) {
        if (isUnder(root, QLatin1String(system))) return false;
    }
    return true;
}

QList<Drive> userDrives() {
    QList<Drive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Single files bound into place (a container's /etc/hosts, say) are no drives.
        if (!volume.isValid() || !QFileInfo(root).isDir()) continue;
        if (!isUserVolume(volume.fileSystemType(), root)) continue;
        drives.append({root, captionFor(root, volume.name())});
    }
    // The home folder is where a user's own files live, mounted on its own or not.
    const QString home = QDir::homePath();
    if (std::none_of(drives.begin(), drives.end(),
                     [&](const Drive& d) { return d.root == home; })) {
        drives.append({home, captionFor(home, QStringLiteral("home"))});
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.root < b.root; });
    return drives;
}

}  // namespace corvalen::window
