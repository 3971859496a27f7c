#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "deep_folder.hpp"
#include "fake_form.hpp"
#include "fixture_record.hpp"
#include "forwarding_platform.hpp"
#include "launch/player_launch.hpp"
#include "platform/file_system.hpp"
#include "platform/platform.hpp"
#include "started_program_exit.hpp"
#include "temp_folder.hpp"
#include "unused_user_interface.hpp"
#include "wait_for.hpp"
#include "x11_connection_cutter.hpp"
#include "x11_frame_check.hpp"
#include "xvfb_server.hpp"

namespace corvalen::platform {
namespace {

using testing::TempFolder;
using testing::waitFor;
using testing::waitForStartedExit;

TEST(X11WithoutDisplay, FindsNothingAndPostsNothing) {
    unsetenv("DISPLAY");
    auto platform = makeSystemPlatform(testing::unusedUserInterface());
    EXPECT_EQ(platform->FindWindowA(nullptr, "xxxx"), 0u);
    EXPECT_EQ(platform->PostMessageA(0x400001, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(platform->windowProgramFileName(0x400001), "");
}

// The real platform, with a step taken just before each post and the message boxes written
// down instead of shown.
class SteppingPlatform final : public testing::ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    std::function<void()> beforePost;
    std::vector<std::string> messages;

    int PostMessageA(WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override {
        if (beforePost) beforePost();
        return ForwardingPlatform::PostMessageA(w, m, wp, lp);
    }
    int messageBox(const std::string& prompt, int, const std::string& title) override {
        messages.push_back(title + ": " + prompt);
        return IDOK;
    }
    void endProgram() override {}
};

// Runs with and without a window manager that wraps mapped windows in frames of its own.
class X11Windows : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        server_.exportDisplay();
        if (GetParam()) {
            manager_ = std::make_unique<testing::WindowManager>(server_.display());
            setenv("FIXTURE_PLAYER_MAP", "1", 1);
        } else {
            unsetenv("FIXTURE_PLAYER_MAP");
        }
    }
    void TearDown() override {
        for (const pid_t pid : started_) {
            if (!running(pid)) continue;
            kill(pid, SIGKILL);
            waitForStartedExit(pid, std::chrono::seconds(2));
        }
    }

    // Starts a copy of the stand-in player named `fileName` in a folder of its own and
    // waits until its window can be found.
    pid_t startPlayer(const std::string& fileName) {
        auto& folder = folders_.emplace_back(std::make_unique<TempFolder>());
        std::filesystem::copy_file(FIXTURE_PLAYER, *folder / fileName);
        platform_->setCurrentDirectory(folder->path());
        const std::string program = fileName.substr(0, fileName.find('.'));
        const std::size_t before = countWindows(program);
        const auto pid = static_cast<pid_t>(platform_->startProgram(fileName + " x.spc", SW_HIDE));
        started_.push_back(pid);
        EXPECT_TRUE(waitFor([&] { return countWindows(program) > before; })) << fileName;
        // A window manager takes a mapped window from the root into a frame of its own, and
        // for a moment in between it is neither a root child nor a managed client; the tests
        // start from where a user's Stop would: the window settled in its frame.
        if (GetParam()) {
            EXPECT_TRUE(waitFor([&] {
                return countWindows(program) > before && everyWindowFramed(program);
            })) << fileName;
        }
        return pid;
    }

    std::size_t countWindows(const std::string& title) {
        std::size_t n = 0;
        for (WindowHandle w = platform_->FindWindowA(nullptr, title.c_str()); w != 0;
             w = platform_->FindWindowExA(0, w, nullptr, title.c_str())) {
            ++n;
        }
        return n;
    }

    bool everyWindowFramed(const std::string& title) {
        for (WindowHandle w = platform_->FindWindowA(nullptr, title.c_str()); w != 0;
             w = platform_->FindWindowExA(0, w, nullptr, title.c_str())) {
            if (!testing::isFramed(w)) return false;
        }
        return true;
    }

    // Whether a started player still runs; the platform collects it when it ends.
    bool running(pid_t pid) { return !platform::posix::endedProgramStatus(pid).has_value(); }

    // Whether a player is still running after the time a close request would need.
    bool stillRunningAfterAWhile(pid_t pid) {
        return !waitFor([&] { return !running(pid); }, std::chrono::milliseconds(500));
    }

    testing::XvfbServer server_;
    std::unique_ptr<testing::WindowManager> manager_;
    std::unique_ptr<Platform> platform_ = makeSystemPlatform(testing::unusedUserInterface());
    std::vector<std::unique_ptr<TempFolder>> folders_;
    std::vector<pid_t> started_;
};

TEST_P(X11Windows, FindsThePlayerByTitleInAnyCaseAndClosesIt) {
    const pid_t pid = startPlayer("xxxx.exe");
    const WindowHandle window = platform_->FindWindowA(nullptr, "xxxx");
    ASSERT_NE(window, 0u);
    if (GetParam()) {
        EXPECT_TRUE(waitFor([&] { return testing::isFramed(window); }))
            << "openbox did not frame it";
    }
    EXPECT_EQ(platform_->FindWindowA(nullptr, "XXXX"), window);
    EXPECT_EQ(platform_->FindWindowA(nullptr, "xXxX"), window);
    EXPECT_EQ(platform_->FindWindowA(nullptr, "xxxxx"), 0u);
    EXPECT_EQ(platform_->windowProgramFileName(window), "xxxx.exe");

    EXPECT_EQ(platform_->PostMessageA(window, WM_CLOSE, 0, 0), 1);
    EXPECT_EQ(waitForStartedExit(pid), 0);
    EXPECT_TRUE(testing::parseRecord(testing::readFile(*folders_.back() / "xxxx.record")).closed);
    EXPECT_TRUE(waitFor([&] { return platform_->FindWindowA(nullptr, "xxxx") == 0; }));
}

TEST_P(X11Windows, EachStopClosesOneOfTwoPlayers) {
    const pid_t first = startPlayer("xxxx.exe");
    const pid_t second = startPlayer("xxxx.exe");
    testing::FakeForm form;
    launch::PlayerLaunch launch(form, *platform_);

    launch.stop();
    ASSERT_TRUE(waitFor([&] { return !running(first) || !running(second); }));
    EXPECT_TRUE(stillRunningAfterAWhile(first) || stillRunningAfterAWhile(second))
        << "one Stop closed both players";

    launch.stop();
    EXPECT_TRUE(waitFor([&] { return !running(first) && !running(second); }));
}

// A folder nested too deeply for its whole path is played from and stopped all the same:
// reached by the shorter path the lists use, the copy lands there, the player starts there,
// and Stop still knows it for the player.
TEST_P(X11Windows, APlayerInAFolderTooDeepForItsPathStartsThereAndStops) {
    const TempFolder root;
    const testing::DeepFolder deep(root.path());
    deep.writeFile("song.spc", "song");
    const std::string folder = usableFolderPath(deep.path());
    ASSERT_LT(folder.size(), static_cast<std::size_t>(PATH_MAX));

    platform_->copyFile(FIXTURE_PLAYER, folder + "/xxxx.exe");
    platform_->setCurrentDirectory(folder);
    const auto pid = static_cast<pid_t>(platform_->startProgram("xxxx  -r 2 song.spc", SW_HIDE));
    started_.push_back(pid);
    ASSERT_TRUE(waitFor(
        [&] { return countWindows("xxxx") > 0 && (!GetParam() || everyWindowFramed("xxxx")); }));
    EXPECT_EQ(platform_->windowProgramFileName(platform_->FindWindowA(nullptr, "xxxx")),
              "xxxx.exe");
    testing::FakeForm form;
    launch::PlayerLaunch(form, *platform_).stop();
    EXPECT_EQ(waitForStartedExit(pid), 0);
    const testing::FixtureRecord record = testing::parseRecord(deep.readFile("xxxx.record"));
    EXPECT_EQ(record.arguments, (std::vector<std::string>{"xxxx", "-r", "2", "song.spc"}));
    EXPECT_TRUE(record.closed);
}

TEST_P(X11Windows, AnotherProgramsWindowWithThePlayersTitleIsLeftAlone) {
    const pid_t foreign = startPlayer("XXXX.bin");
    testing::FakeForm form;
    form.play = false;
    launch::PlayerLaunch launch(form, *platform_);

    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_TRUE(stillRunningAfterAWhile(foreign));

    const pid_t player = startPlayer("xxxx.exe");
    launch.stop();
    EXPECT_EQ(waitForStartedExit(player), 0);
    EXPECT_TRUE(stillRunningAfterAWhile(foreign));
}

TEST_P(X11Windows, AWindowGoneBeforeThePostIsReported) {
    const pid_t pid = startPlayer("xxxx.exe");
    SteppingPlatform stepping(*platform_);
    stepping.beforePost = [&] {
        kill(pid, SIGKILL);
        waitForStartedExit(pid);
        waitFor([&] { return platform_->FindWindowA(nullptr, "xxxx") == 0; });
    };
    testing::FakeForm form;
    launch::PlayerLaunch launch(form, stepping);
    launch.stop();
    EXPECT_EQ(stepping.messages, std::vector<std::string>{"Corvalen: Error posting message."});
}

TEST_P(X11Windows, AServerLostMidCallGivesNoWindowAndNoPostAndKeepsTheProgram) {
    const pid_t pid = startPlayer("xxxx.exe");
    const WindowHandle window = platform_->FindWindowA(nullptr, "xxxx");
    ASSERT_NE(window, 0u);
    testing::ConnectionCutter cutter(server_.display());
    setenv("DISPLAY", cutter.display().c_str(), 1);
    // How much a connection sends to open, and how much a whole search sends: every cut
    // between the two falls inside one of our calls, after the connection was made.
    const std::size_t opening = cutter.bytesToOpen();
    ASSERT_EQ(platform_->FindWindowA(nullptr, "xxxx"), window);
    const std::size_t search = cutter.bytesSent();
    ASSERT_GT(search, opening);

    constexpr int kCuts = 12;
    int searchesCut = 0;
    for (int i = 0; i < kCuts; ++i) {
        const std::size_t cut = opening + (search - opening) * i / kCuts;
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        cutter.cutAfter(cut);
        const WindowHandle found = platform_->FindWindowA(nullptr, "xxxx");
        EXPECT_TRUE(found == 0 || found == window);
        searchesCut += found == 0;
        const std::string owner = platform_->windowProgramFileName(window);
        EXPECT_TRUE(owner.empty() || owner == "xxxx.exe") << owner;
        cutter.cutAfter(opening);
        EXPECT_EQ(platform_->PostMessageA(window, WM_CLOSE, 0, 0), 0);
    }
    // Cuts late in a call may fall into closing, after the answer was known.
    EXPECT_GE(searchesCut, kCuts / 2);
    server_.exportDisplay();
    EXPECT_TRUE(running(pid));
    EXPECT_EQ(platform_->FindWindowA(nullptr, "xxxx"), window);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, X11Windows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "openbox" : "bare";
                         });

}  // namespace
}  // namespace corvalen::platform
