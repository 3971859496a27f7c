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

// Stop pressed while the player that Play started is still loading, before its window exists:
// the Stop is owed to it, and the window settles the debt poll by poll, however long that takes.
struct StartingPlayerCase {
    const char* name;
    int runningUntil;  // the player ends at this poll
    int windowAtPoll;  // its window appears at this poll; 0: never
    const char* windowOwner;
    int owedForPolls;  // polls until the debt is settled
    std::vector<platform::WindowHandle> expectedPosted;
};

void PrintTo(const StartingPlayerCase& c, std::ostream* out) { *out << c.name; }

class StopWhileStartingTest : public PlayerLaunchTest,
                              public ::testing::WithParamInterface<StartingPlayerCase> {};

constexpr int kForever = 1 << 20;
// Far longer than any start, on the busiest machine, at the window's polling rate: a minute.
constexpr int kMinuteOfPolls = 60'000 / kOwedStopPollMs;

TEST_P(StopWhileStartingTest, ClosesTheStartingPlayersWindowWhenItComes) {
    const StartingPlayerCase& c = GetParam();
    launch.play();
    platform.calls.clear();
    platform.runningUntil = c.runningUntil;
    launch.stop();
    // Play is enabled at once; nothing waits inside the handling.
    EXPECT_TRUE(form.playEnabled());
    int polls = 0;
    while (launch.owesWork() && polls < kMinuteOfPolls) {
        ++polls;
        platform.clock = polls;
        if (polls == c.windowAtPoll) platform.windows = {{31, c.windowOwner}};
        launch.settleOwedWork();
    }
    EXPECT_EQ(polls, c.owedForPolls);
    EXPECT_EQ(platform.posted, c.expectedPosted);
    // Only the player that Play started is followed.
    for (const auto& call : platform.callsTo("programIsRunning")) {
        EXPECT_EQ(call, "programIsRunning 4242");
    }
    // A player that runs on without a window keeps the Stop owed to it; once settled, later
    // polls do nothing.
    EXPECT_EQ(launch.owesWork(), c.owedForPolls == kMinuteOfPolls);
    if (launch.owesWork()) return;
    const std::size_t callsSoFar = platform.calls.size();
    launch.settleOwedWork();
    EXPECT_EQ(platform.calls.size(), callsSoFar);
}

INSTANTIATE_TEST_SUITE_P(
    EachWayAStartEnds, StopWhileStartingTest,
    ::testing::Values(
        StartingPlayerCase{"window at the first poll", kForever, 1, "xxxx.exe", 1, {31}},
        StartingPlayerCase{"window after ten busy seconds",
                           kForever,
                           10'000 / kOwedStopPollMs,
                           "xxxx.exe",
                           10'000 / kOwedStopPollMs,
                           {31}},
        StartingPlayerCase{"ended before Stop", 0, 0, "", 0, {}},
        StartingPlayerCase{"ends while starting", 3, 0, "", 3, {}},
        StartingPlayerCase{"only another program's window, then ends", 40, 1, "editor", 40, {}},
        StartingPlayerCase{"never a window while it runs", kForever, 0, "", kMinuteOfPolls, {}}));

TEST_F(PlayerLaunchTest, StopFindingTheWindowAtOnceOwesNothing) {
    launch.play();
    platform.runningUntil = kForever;
    platform.windows = {{41, "xxxx.exe"}};
    launch.stop();
    EXPECT_EQ(platform.posted, std::vector<platform::WindowHandle>{41});
    EXPECT_TRUE(platform.callsTo("programIsRunning").empty());
    EXPECT_FALSE(launch.owesWork());
}

TEST_F(PlayerLaunchTest, AFailedPostOfAnOwedStopIsReportedOnce) {
    launch.play();
    platform.runningUntil = kForever;
    launch.stop();
    ASSERT_TRUE(launch.owesWork());
    platform.windows = {{51, "xxxx.exe"}};
    platform.postResult = 0;
    launch.settleOwedWork();
    launch.settleOwedWork();
    EXPECT_FALSE(launch.owesWork());
    EXPECT_EQ(platform.callsTo("messageBox"),
              Calls{"messageBox [Error posting message.] 0 [Corvalen]"});
}

TEST_F(PlayerLaunchTest, AnotherStopStartsTheDebtAfresh) {
    launch.play();
    platform.runningUntil = kForever;
    launch.stop();
    ASSERT_TRUE(launch.owesWork());
    // The second Stop finds the window itself; nothing is owed afterwards.
    platform.windows = {{61, "xxxx.exe"}};
    launch.stop();
    EXPECT_FALSE(launch.owesWork());
    EXPECT_EQ(platform.posted, std::vector<platform::WindowHandle>{61});
}

// Play, Stop, Play typed quickly: the stopped player holds its copy until it has ended, so the
// last Play is owed and carried out then, with Play disabled meanwhile; whichever way the
// Stop went, and for a player that never ends, after the wait (its failure then says why).
TEST_F(PlayerLaunchTest, APlayPressedWhileTheStoppedPlayerEndsPlaysOnceItHasEnded) {
    const struct {
        const char* name;
        bool windowAtStop;  // the Stop found the player's window (else it is owed)
        int runningUntil;   // the stopped player ends at this poll
        int playedAtPoll;   // the owed Play starts the player at this poll
    } cases[] = {
        {"stopped by its window, ends at the third poll", true, 3, 3},
        {"Stop owed, window and end come later", false, 5, 5},
        {"never ends: tried after the wait", true, kForever, kOwedPlayWaitMs / kOwedStopPollMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RecordingPlatform recorded;
        testing::FakeForm shown = form;
        PlayerLaunch quick{shown, recorded};
        quick.play();
        recorded.runningUntil = c.runningUntil;
        if (c.windowAtStop) recorded.windows = {{71, "xxxx.exe"}};
        quick.stop();
        recorded.calls.clear();
        quick.play();
        EXPECT_FALSE(shown.playEnabled());
        EXPECT_TRUE(recorded.callsTo("copyFile").empty());
        int polls = 0;
        while (quick.owesWork() && polls < kMinuteOfPolls) {
            ++polls;
            recorded.clock = polls;
            if (polls == 2) recorded.windows = {{71, "xxxx.exe"}};
            quick.settleOwedWork();
            if (quick.owesWork()) {
                EXPECT_TRUE(recorded.callsTo("startProgram").empty());
            }
        }
        EXPECT_EQ(polls, c.playedAtPoll);
        EXPECT_EQ(recorded.callsTo("startProgram"),
                  Calls{"startProgram [xxxx  -q  -r 3 song.spc] style 0"});
        EXPECT_FALSE(shown.playEnabled());
    }
}

// A Stop pressed while a Play is owed wins: nothing starts.
TEST_F(PlayerLaunchTest, AStopPressedWhileAPlayIsOwedDropsIt) {
    launch.play();
    platform.runningUntil = kForever;
    platform.windows = {{81, "xxxx.exe"}};
    launch.stop();
    launch.play();
    ASSERT_TRUE(launch.owesWork());
    launch.stop();
    EXPECT_TRUE(form.playEnabled());
    EXPECT_FALSE(launch.owesWork());
    platform.calls.clear();
    platform.clock = kForever;
    launch.settleOwedWork();
    EXPECT_TRUE(platform.callsTo("startProgram").empty());
}

TEST_F(PlayerLaunchTest, ExitEndsTheProgramAndLeavesThePlayerAlone) {
    launch.exit();
    EXPECT_EQ(platform.calls, Calls{"endProgram"});
}

}  // namespace
}  // namespace corvalen::launch
