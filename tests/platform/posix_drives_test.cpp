// The drives a Linux machine offers: its mounted volumes that hold someone's files, and the
// home folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "platform/file_system.hpp"
#include "platform/posix/posix_backend.hpp"

namespace corvalen::platform {
namespace {

struct VolumeCase {
    const char* what;
    const char* type;
    const char* root;
    bool drive;
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.what; }

class UserVolumes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(UserVolumes, CountAsDrivesOnlyWhereUsersKeepFiles) {
    const VolumeCase& c = GetParam();
    EXPECT_EQ(posix::isUserVolume(c.type, c.root), c.drive) << c.root;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserVolumes,
    ::testing::Values(VolumeCase{"root_file_system", "ext4", "/", true},
                      VolumeCase{"container_root", "overlay", "/", true},
                      VolumeCase{"home", "btrfs", "/home", true},
                      VolumeCase{"usb_stick", "vfat", "/media/ann/STICK", true},
                      VolumeCase{"usb_under_run", "exfat", "/run/media/ann/CARD", true},
                      VolumeCase{"mounted_share", "nfs4", "/mnt/music", true},
                      VolumeCase{"proc", "proc", "/proc", false},
                      VolumeCase{"sys", "sysfs", "/sys", false},
                      VolumeCase{"tmpfs", "tmpfs", "/tmp", false},
                      VolumeCase{"dev_shm", "tmpfs", "/dev/shm", false},
                      VolumeCase{"cgroups", "cgroup2", "/sys/fs/cgroup", false},
                      VolumeCase{"session_runtime", "fuse.portal", "/run/user/1000/doc", false},
                      VolumeCase{"boot_partition", "vfat", "/boot/efi", false},
                      VolumeCase{"snap_image", "squashfs", "/snap/core/1", false}),
    [](const ::testing::TestParamInfo<VolumeCase>& p) { return std::string(p.param.what); });

TEST(Drives, StartWithTheRootAndOfferTheHomeFolderButNoSystemFolders) {
    const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", "/root/../root", 1);
    const std::vector<Drive> drives = listDrives();
    setenv("HOME", savedHome.c_str(), 1);
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().root, "/");
    const auto home = std::find_if(drives.begin(), drives.end(),
                                   [](const Drive& d) { return d.root == "/root/../root"; });
    ASSERT_NE(home, drives.end());
    EXPECT_EQ(home->caption, "/root/../root [home]");
    for (const Drive& drive : drives) {
        EXPECT_NE(drive.root.rfind("/proc", 0), 0u) << drive.root;
        EXPECT_NE(drive.root.rfind("/sys", 0), 0u) << drive.root;
    }
}

TEST(Drives, HiddenEntriesAreThoseWhoseNameStartsWithADot) {
    EXPECT_TRUE(isHiddenEntry("/music/.cache"));
    EXPECT_FALSE(isHiddenEntry("/music/song.spc"));
    EXPECT_FALSE(isHiddenEntry("/.music/song.spc"));
}

TEST(Drives, AFolderThatCannotBeReadIsReportedWithThePathAndTheReason) {
    EXPECT_NO_THROW(requireReadableFolder("/"));
    try {
        requireReadableFolder("/no/such/folder");
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot open the folder \"/no/such/folder\": No such file or directory");
    }
}

}  // namespace
}  // namespace corvalen::platform
