#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/platform.hpp"
#include "temp_folder.hpp"
#include "unused_user_interface.hpp"

namespace corvalen::platform {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

class PosixFiles : public ::testing::Test {
  protected:
    std::unique_ptr<Platform> platform = makeSystemPlatform(testing::unusedUserInterface());
    TempFolder folder;
};

// Each failure names the path at fault and the system's reason.
void expectFailure(const std::function<void()>& action, const std::string& path,
                   const std::string& reason) {
    try {
        action();
        ADD_FAILURE() << "no error for " << path;
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.reason(), reason);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST_F(PosixFiles, CopyReplacesTheTargetAndKeepsTheRunBits) {
    writeFile(folder / "spcplay.exe", "new player", 0755);
    writeFile(folder / "xxxx.exe", "an older and longer player", 0600);
    platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe");
    EXPECT_EQ(readFile(folder / "xxxx.exe"), "new player");
    struct stat info {};
    ASSERT_EQ(stat((folder / "xxxx.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(PosixFiles, CopyOntoItselfThroughALinkKeepsTheFile) {
    writeFile(folder / "spcplay.exe", "the only player", 0755);
    std::filesystem::create_symlink(folder / "spcplay.exe", folder / "xxxx.exe");
    platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe");
    EXPECT_EQ(readFile(folder / "spcplay.exe"), "the only player");
}

TEST_F(PosixFiles, CopyReplacesAHardLinkAndLeavesItsOtherName) {
    writeFile(folder / "spcplay.exe", "player", 0755);
    writeFile(folder / "precious.txt", "someone's file", 0644);
    ASSERT_EQ(::link((folder / "precious.txt").c_str(), (folder / "xxxx.exe").c_str()), 0);
    platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe");
    EXPECT_EQ(readFile(folder / "xxxx.exe"), "player");
    EXPECT_EQ(readFile(folder / "precious.txt"), "someone's file");
}

// A file nobody may write was protected on purpose: Play leaves it and says why. A copy made
// from a player without write bits stays replaceable by the next Play.
TEST_F(PosixFiles, CopyLeavesAReadOnlyTargetAndNeverMakesOne) {
    writeFile(folder / "spcplay.exe", "player", 0555);
    writeFile(folder / "xxxx.exe", "kept on purpose", 0444);
    expectFailure([&] { platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe"); },
                  folder / "xxxx.exe", kReadOnlyCopyReason);
    EXPECT_EQ(readFile(folder / "xxxx.exe"), "kept on purpose");

    std::filesystem::remove(folder / "xxxx.exe");
    platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe");
    platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe");
    EXPECT_EQ(readFile(folder / "xxxx.exe"), "player");
}

// Every entry below `top` with its mode and contents, in a fixed order.
std::vector<std::string> treeOf(const std::filesystem::path& top) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        // Appended piece by piece: GCC 12 optimising `" " + text` warns of an overlapping
        // copy that cannot happen (-Wrestrict).
        std::string line = entry.path().string();
        line += ' ';
        line += std::to_string(info.st_mode);
        if (entry.is_regular_file()) {
            line += ' ';
            line += readFile(entry.path());
        }
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct LinkedTarget {
    const char* what;
    const char* linkTo;       // where "xxxx.exe" points, below the test folder
    const char* outsideFile;  // made there first when not null
};

void PrintTo(const LinkedTarget& c, std::ostream* out) { *out << c.what; }

class CopyOverALink : public PosixFiles, public ::testing::WithParamInterface<LinkedTarget> {};

TEST_P(CopyOverALink, ReplacesTheLinkAndNeverWritesWhereItPoints) {
    const LinkedTarget& c = GetParam();
    std::filesystem::create_directories(folder / "songs");
    std::filesystem::create_directories(folder / "elsewhere/folder");
    if (c.outsideFile) writeFile(folder / c.outsideFile, "someone's file", 0600);
    std::filesystem::create_symlink(folder / c.linkTo, folder / "songs/xxxx.exe");
    writeFile(folder / "spcplay.exe", "player", 0755);
    const std::vector<std::string> before = treeOf(folder / "elsewhere");

    platform->copyFile(folder / "spcplay.exe", folder / "songs/xxxx.exe");

    EXPECT_FALSE(std::filesystem::is_symlink(folder / "songs/xxxx.exe"));
    EXPECT_EQ(readFile(folder / "songs/xxxx.exe"), "player");
    // Nothing was made, written or changed where the link points.
    EXPECT_EQ(treeOf(folder / "elsewhere"), before);
    // Only the copy is left in the song's folder: no half-written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "songs"), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyOverALink,
    ::testing::Values(LinkedTarget{"to_a_file", "elsewhere/file", "elsewhere/file"},
                      LinkedTarget{"dangling", "elsewhere/new", nullptr},
                      LinkedTarget{"to_a_folder", "elsewhere/folder", nullptr}),
    [](const ::testing::TestParamInfo<LinkedTarget>& p) { return std::string(p.param.what); });

TEST_F(PosixFiles, CopyFailsWhenThePlayerIsMissing) {
    expectFailure([&] { platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe"); },
                  folder / "spcplay.exe", "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(folder / "xxxx.exe"));
}

TEST_F(PosixFiles, CopyFailsWhenTheTargetIsARunningProgram) {
    // A running copy of a program from the system stands in for an earlier player.
    std::filesystem::copy_file("/bin/sleep", folder / "xxxx.exe");
    writeFile(folder / "spcplay.exe", "new player", 0755);
    const pid_t pid = fork();
    if (pid == 0) {
        execl((folder / "xxxx.exe").c_str(), "xxxx", "30", nullptr);
        _exit(127);
    }
    // Give the child time to reach exec; the busy state is what is being tested.
    for (int i = 0; i < 100; ++i) {
        if (readFile("/proc/" + std::to_string(pid) + "/comm").rfind("xxxx", 0) == 0) break;
        usleep(10000);
    }
    expectFailure([&] { platform->copyFile(folder / "spcplay.exe", folder / "xxxx.exe"); },
                  folder / "xxxx.exe", kPlayerStillRunningReason);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(readFile(folder / "xxxx.exe"), readFile("/bin/sleep"));
}

TEST_F(PosixFiles, CopyFailsWhenTheFolderCannotBeWritten) {
    writeFile(folder / "spcplay.exe", "player", 0755);
    // The superuser writes anywhere it has permission bits against it; /proc is closed even
    // to it.
    std::string target = "/proc/xxxx.exe";
    if (geteuid() != 0) {
        std::filesystem::create_directory(folder / "locked");
        chmod((folder / "locked").c_str(), 0555);
        target = folder / "locked/xxxx.exe";
    }
    try {
        platform->copyFile(folder / "spcplay.exe", target);
        ADD_FAILURE() << "copied into " << target;
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.path(), target);
        EXPECT_FALSE(e.reason().empty());
    }
}

TEST_F(PosixFiles, CurrentDriveIsTheTopOfTheVolumeHoldingThePath) {
    std::filesystem::create_directories(folder / "a/b");
    platform->setCurrentDrive(folder / "a/b");
    const auto current = std::filesystem::current_path();
    struct stat here {
    }, given{}, above{};
    ASSERT_EQ(stat(current.c_str(), &here), 0);
    ASSERT_EQ(stat((folder / "a/b").c_str(), &given), 0);
    EXPECT_EQ(here.st_dev, given.st_dev);
    if (current != "/") {
        ASSERT_EQ(stat(current.parent_path().c_str(), &above), 0);
        EXPECT_NE(above.st_dev, here.st_dev) << current;
    }
}

TEST_F(PosixFiles, CurrentDirectoryChangesOrFailsNamingThePath) {
    platform->setCurrentDirectory(folder.path());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder.path()));
    expectFailure([&] { platform->setCurrentDirectory(folder / "gone"); }, folder / "gone",
                  "No such file or directory");
    expectFailure([&] { platform->setCurrentDrive(folder / "gone"); }, folder / "gone",
                  "No such file or directory");
}

TEST_F(PosixFiles, OwnDirectoryHoldsThisProgram) {
    const std::string own = platform->ownDirectory();
    EXPECT_TRUE(std::filesystem::exists(own + "/platform_tests")) << own;
    EXPECT_NE(own.back(), '/');
}

}  // namespace
}  // namespace corvalen::platform
