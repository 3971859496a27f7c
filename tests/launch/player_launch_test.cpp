#include "launch/player_launch.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "fake_form.hpp"
#include "recording_platform.hpp"

namespace corvalen::launch {
namespace {

using Calls = std::vector<std::string>;

class PlayerLaunchTest : public ::testing::Test {
  protected:
    PlayerLaunchTest() {
        form.labels = {"", " -q ", "", "", " -r 3 ", "earlier command"};
        form.directory = "/music/snes";
        form.selection = "song.spc";
    }

    testing::FakeForm form;
    testing::RecordingPlatform platform;
    PlayerLaunch launch{form, platform};
};

TEST_F(PlayerLaunchTest, StartUpMakesTheOwnFolderAndItsDriveCurrent) {
    launch.startUp();
    EXPECT_EQ(platform.calls, (Calls{"ownDirectory", "setCurrentDrive /opt/corvalen",
                                     "setCurrentDirectory /opt/corvalen"}));
}

TEST_F(PlayerLaunchTest, PlayCopiesComposesChangesFolderStartsAndDisablesPlay) {
    launch.play();
    EXPECT_EQ(platform.calls,
              (Calls{"ownDirectory", "copyFile /opt/corvalen/spcplay.exe -> /music/snes/xxxx.exe",
                     "setCurrentDirectory /music/snes",
                     "startProgram [xxxx  -q  -r 3 song.spc] style 0"}));
    EXPECT_EQ(form.labelCaption(Label::Command), "xxxx  -q  -r 3 song.spc");
    EXPECT_FALSE(form.playEnabled());
}

TEST_F(PlayerLaunchTest, PlayWithNoFileSelectedStillStartsThePlayer) {
    form.selection = "";
    launch.play();
    EXPECT_EQ(platform.callsTo("startProgram"), Calls{"startProgram [xxxx  -q  -r 3 ] style 0"});
    EXPECT_FALSE(form.playEnabled());
}

TEST_F(PlayerLaunchTest, RootFolderGivesADoubledSeparator) {
    form.directory = "/";
    launch.play();
    EXPECT_EQ(platform.callsTo("copyFile"),
              Calls{"copyFile /opt/corvalen/spcplay.exe -> //xxxx.exe"});
}

TEST_F(PlayerLaunchTest, PlayWithNoFolderShownDoesNothingButSayWhy) {
    form.directory = "";
    try {
        launch.play();
        ADD_FAILURE() << "played with no folder";
    } catch (const platform::PlatformError& e) {
        EXPECT_STREQ(e.what(),
                     "Nothing can be played: no folder is open. Choose a drive and a folder with "
                     "songs first.");
    }
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(form.labelCaption(Label::Command), "earlier command");
}

struct FailureCase {
    const char* failing;
    const char* commandAfter;
    std::size_t folderChangesAttempted;
    std::size_t startsAttempted;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.failing; }

class PlayFailureTest : public PlayerLaunchTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PlayFailureTest, AFailingStepEndsPlayAndLeavesPlayEnabled) {
    const FailureCase& c = GetParam();
    platform.failing = {c.failing};
    EXPECT_THROW(launch.play(), platform::PlatformError);
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(form.labelCaption(Label::Command), c.commandAfter);
    EXPECT_EQ(platform.callsTo("setCurrentDirectory").size(), c.folderChangesAttempted);
    EXPECT_EQ(platform.callsTo("startProgram").size(), c.startsAttempted);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, PlayFailureTest,
    ::testing::Values(FailureCase{"copyFile", "earlier command", 0, 0},
                      FailureCase{"setCurrentDirectory", "xxxx  -q  -r 3 song.spc", 1, 0},
                      FailureCase{"startProgram", "xxxx  -q  -r 3 song.spc", 1, 1}));

TEST_F(PlayerLaunchTest, StartUpStopsAtAFailingDriveChange) {
    platform.failing = {"setCurrentDrive"};
    EXPECT_THROW(launch.startUp(), platform::PlatformError);
    EXPECT_TRUE(platform.callsTo("setCurrentDirectory").empty());
}

TEST_F(PlayerLaunchTest, StopWithoutAPlayerEnablesPlayAndSaysNothing) {
    form.play = false;
    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(platform.calls, Calls{"FindWindowA null xxxx"});
}

TEST_F(PlayerLaunchTest, StopClosesOnlyAWindowOwnedByAPlayerCopy) {
    form.play = false;
    // Another program's window with the same title comes first in the search.
    platform.windows = {{11, "editor"}, {12, "XXXX.EXE"}, {13, "xxxx.exe"}};
    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(platform.posted, std::vector<platform::WindowHandle>{12});
    EXPECT_EQ(platform.callsTo("PostMessageA"), Calls{"PostMessageA 12 16 0 0"});
    EXPECT_TRUE(platform.callsTo("messageBox").empty());
}

TEST_F(PlayerLaunchTest, StopLeavesForeignWindowsAlone) {
    platform.windows = {{11, "editor"}, {12, ""}};
    launch.stop();
    EXPECT_TRUE(platform.posted.empty());
}

TEST_F(PlayerLaunchTest, StopReportsAFailedPost) {
    form.play = false;
    platform.windows = {{21, "xxxx.exe"}};
    platform.postResult = 0;
    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(platform.callsTo("messageBox"),
              Calls{"messageBox [Error posting message.] 0 [Corvalen]"});
}

// Stop pressed while the player that Play started is still loading, before its window exists.
// Time passes only in the platform's waits, so every bound is counted in polls.
struct StartingPlayerCase {
    const char* name;
    int runningForWaits;   // the player ends after this many waits
    int windowAfterWaits;  // its window appears after this many waits; 0: never
    const char* windowOwner;
    int expectedWaits;
    std::vector<platform::WindowHandle> expectedPosted;
};

void PrintTo(const StartingPlayerCase& c, std::ostream* out) { *out << c.name; }

class StopWhileStartingTest : public PlayerLaunchTest,
                              public ::testing::WithParamInterface<StartingPlayerCase> {};

constexpr int kForever = 1 << 20;

TEST_P(StopWhileStartingTest, WaitsForTheStartingPlayersWindowAtMostASecond) {
    const StartingPlayerCase& c = GetParam();
    launch.play();
    platform.calls.clear();
    platform.runningForWaits = c.runningForWaits;
    platform.onWait = [&] {
        // Play is enabled before the wait begins, not only once it is over.
        EXPECT_TRUE(form.playEnabled());
        if (platform.waits == c.windowAfterWaits) platform.windows = {{31, c.windowOwner}};
    };
    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_EQ(platform.waits, c.expectedWaits);
    EXPECT_EQ(platform.posted, c.expectedPosted);
    // Only the player that Play started is waited for.
    for (const auto& call : platform.callsTo("programIsRunning")) {
        EXPECT_EQ(call, "programIsRunning 4242");
    }
    // Often enough that the close follows the window closely, and never longer than a second.
    for (const auto& call : platform.callsTo("waitMilliseconds")) {
        const int ms = std::stoi(call.substr(call.find(' ') + 1));
        EXPECT_GE(ms, 5);
        EXPECT_LE(ms, 20);
    }
    EXPECT_LE(platform.waitedMs, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    EachWayAStartEnds, StopWhileStartingTest,
    ::testing::Values(
        StartingPlayerCase{"window after the first poll", kForever, 1, "xxxx.exe", 1, {31}},
        StartingPlayerCase{"window after five polls", kForever, 5, "xxxx.exe", 5, {31}},
        StartingPlayerCase{"ended before Stop", 0, 0, "", 0, {}},
        StartingPlayerCase{"ends while starting", 3, 0, "", 3, {}},
        StartingPlayerCase{"never a window", kForever, 0, "", kStartingPlayerPolls, {}},
        StartingPlayerCase{
            "only another program's window", kForever, 1, "editor", kStartingPlayerPolls, {}}));

TEST_F(PlayerLaunchTest, StopGivesUpOnAStartingPlayerAfterAboutASecond) {
    launch.play();
    platform.runningForWaits = kForever;
    launch.stop();
    EXPECT_GE(platform.waitedMs, 900);
    EXPECT_LE(platform.waitedMs, 1000);
    EXPECT_TRUE(platform.posted.empty());
}

TEST_F(PlayerLaunchTest, StopFindingTheWindowAtOnceNeitherAsksNorWaits) {
    launch.play();
    platform.runningForWaits = kForever;
    platform.windows = {{41, "xxxx.exe"}};
    launch.stop();
    EXPECT_EQ(platform.posted, std::vector<platform::WindowHandle>{41});
    EXPECT_TRUE(platform.callsTo("programIsRunning").empty());
    EXPECT_EQ(platform.waits, 0);
}

TEST_F(PlayerLaunchTest, ExitEndsTheProgramAndLeavesThePlayerAlone) {
    launch.exit();
    EXPECT_EQ(platform.calls, Calls{"endProgram"});
}

}  // namespace
}  // namespace corvalen::launch
