// The whole front end under a private X server: the real corvalen with a stand-in player
// installed beside it as spcplay.exe. A user opens a folder, picks a song, sets options, plays
// it and stops it; the stand-in writes down how it was started and when it was closed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "child_process.hpp"
#include "desktop_driver.hpp"
#include "fixture_record.hpp"
#include "pulse_server.hpp"
#include "temp_folder.hpp"
#include "test_archives.hpp"
#include "tone_fixture.hpp"
#include "wait_for.hpp"
#include "wav_reader.hpp"
#include "xvfb_server.hpp"

namespace corvalen::testing {
namespace {

namespace fs = std::filesystem;

// Where the controls stand inside the window, in pixels (the layout's twips over 15).
struct Spot {
    int x;
    int y;
};
constexpr Spot kFirstFolderEntry{40, 45};
constexpr Spot kFirstFileEntry{170, 18};
constexpr Spot kSoundBuffering{328, 92};
constexpr Spot kDisableAdsr{328, 116};
constexpr Spot kRate44100{444, 140};
constexpr int kPlayLeft = 240, kPlayTop = 8, kPlayWidth = 65, kPlayHeight = 41;
// How long the system may take to take down a player that has left the process list: its
// memory, then its files and sound stream. Idle, a sanitized player takes a fraction of a
// second; with both cores busy it was seen to take over ten. A player that never goes is still
// caught.
constexpr auto kTakenDownWithin = std::chrono::seconds(60);

// The processes running the program file `path`, also after the file was removed, zombies
// left out: they have ended.
std::vector<pid_t> livingProcessesOf(const fs::path& path) {
    const fs::path removed = path.string() + " (deleted)";
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        const fs::path program = fs::read_symlink(entry.path() / "exe", ignored);
        if (program != path && program != removed) continue;
        const std::string stat = readFile((entry.path() / "stat").string());
        const auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
            continue;
        found.push_back(std::stoi(name));
    }
    return found;
}

// The processes whose parent is `parent`, each with its state letter ('Z' for one that has
// ended and was never collected). A child the front end has not yet collected is one it may not
// yet know has ended.
struct ChildState {
    pid_t pid;
    char state;
};
std::vector<ChildState> childrenOf(pid_t parent) {
    std::vector<ChildState> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readFile((entry.path() / "stat").string());
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // After the name: the state, then the parent's number.
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) found.push_back({std::stoi(name), state});
    }
    return found;
}

void copyExecutable(const std::string& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

// The front end installed in a folder of its own with `player` beside it as spcplay.exe, and a
// music folder holding the one (still empty) album folder.
struct Installation {
    fs::path corvalen;
    fs::path music;
    fs::path album;
};

Installation install(const TempFolder& root, const std::string& player) {
    const fs::path app = root / "app";
    const Installation installed{app / "corvalen", root / "music", root / "music/album"};
    fs::create_directories(app);
    fs::create_directories(installed.album);
    copyExecutable(CORVALEN_PROGRAM, installed.corvalen);
    copyExecutable(player, app / "spcplay.exe");
    return installed;
}

// Waits until Play's caption is drawn enabled again: at least half as dark as `enabledText`,
// what it showed enabled before.
bool playShowsEnabledAgain(DesktopDriver& desktop, Window window, int enabledText) {
    return waitFor([&] {
        return desktop.darkPixels(window, kPlayLeft, kPlayTop, kPlayWidth, kPlayHeight) >
               enabledText / 2;
    });
}

// Waits for the window and gives it the keyboard, then opens the only subfolder (the last
// entry of the directory list) and selects the first file there.
void openWindowOnTheSong(DesktopDriver& desktop, const ChildProcess& corvalen, Window& window) {
    ASSERT_GT(corvalen.pid(), 0);
    window = desktop.waitForWindow("Corvalen v0.3");
    ASSERT_NE(window, 0u) << "the window never showed";
    ASSERT_TRUE(desktop.activate(window));
    ASSERT_TRUE(desktop.click(window, kFirstFolderEntry.x, kFirstFolderEntry.y));
    ASSERT_TRUE(desktop.key("End"));
    ASSERT_TRUE(desktop.key("Return"));
    // The file list shows the song once the folder is open: its text appears.
    ASSERT_TRUE(waitFor([&] { return desktop.darkPixels(window, 150, 10, 60, 12) > 10; }))
        << "the file list never showed the song";
    ASSERT_TRUE(desktop.click(window, kFirstFileEntry.x, kFirstFileEntry.y));
}

TEST(EndToEnd, PlayStartsThePlayerInTheChosenFolderAndStopClosesIt) {
    XvfbServer server;
    WindowManager windowManager(server.display());
    DesktopDriver desktop(server.display());

    TempFolder root;
    const auto [program, music, album] = install(root, FIXTURE_PLAYER);
    writeFile((album / "song.spc").string(), "");
    writeFile((album / "notes.txt").string(), "");
    const std::string record = root / "record";

    // The lists open on the folder the program was started in.
    ChildProcess corvalen({.argv = {program.string()},
                           .folder = music.string(),
                           .env = {{"DISPLAY", server.display()},
                                   {"QT_QPA_PLATFORM", "xcb"},
                                   {"FIXTURE_PLAYER_RECORD", record}}});
    Window window = 0;
    openWindowOnTheSong(desktop, corvalen, window);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(desktop.click(window, kSoundBuffering.x, kSoundBuffering.y));
    ASSERT_TRUE(desktop.click(window, kDisableAdsr.x, kDisableAdsr.y));
    ASSERT_TRUE(desktop.click(window, kRate44100.x, kRate44100.y));
    const int enabledPlayText =
        desktop.darkPixels(window, kPlayLeft, kPlayTop, kPlayWidth, kPlayHeight);
    ASSERT_GT(enabledPlayText, 10);

    ASSERT_TRUE(desktop.key("alt+p"));
    ASSERT_TRUE(waitFor([&] { return readFile(record).find("ready") != std::string::npos; }))
        << "the player was never started";
    const FixtureRecord started = parseRecord(readFile(record));
    EXPECT_EQ(started.currentDirectory, album.string());
    EXPECT_EQ(started.arguments,
              (std::vector<std::string>{"xxxx", "-q", "-x", "-r", "3", "song.spc"}));
    EXPECT_TRUE(fs::exists(album / "xxxx.exe"));
    EXPECT_EQ(livingProcessesOf(album / "xxxx.exe").size(), 1u);
    EXPECT_TRUE(waitFor([&] {
        return desktop.darkPixels(window, kPlayLeft, kPlayTop, kPlayWidth, kPlayHeight) == 0;
    })) << "Play is still enabled";
    fs::create_directories(ARTIFACT_DIR);
    EXPECT_TRUE(desktop.saveScreen(ARTIFACT_DIR "/playing.png"));

    ASSERT_TRUE(desktop.key("alt+s"));
    EXPECT_TRUE(waitFor([&] { return parseRecord(readFile(record)).closed; }))
        << "the player was never asked to close";
    EXPECT_TRUE(waitFor([&] { return livingProcessesOf(album / "xxxx.exe").empty(); }))
        << "the player still runs";
    EXPECT_TRUE(playShowsEnabledAgain(desktop, window, enabledPlayText))
        << "Play was not enabled again";

    ASSERT_TRUE(desktop.key("alt+x"));
    EXPECT_EQ(corvalen.waitFor(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(fs::exists(album / "xxxx.exe"));
}

// Starts the installed front end from `folder` with `arguments`, the stand-in player writing
// its record to `record`.
ChildSetup frontEnd(const Installation& installed, const std::vector<std::string>& arguments,
                    const fs::path& folder, const std::string& display, const std::string& record) {
    ChildSetup setup{.argv = {installed.corvalen.string()}, .folder = folder.string()};
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.env = {
        {"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"FIXTURE_PLAYER_RECORD", record}};
    return setup;
}

// Presses Play in the shown window and reads how the stand-in player was started; then Stop
// and Exit, so the next start finds no player running.
std::optional<FixtureRecord> playStopAndExit(DesktopDriver& desktop, ChildProcess& corvalen,
                                             const std::string& record) {
    const Window window = desktop.waitForWindow("Corvalen v0.3");
    if (window == 0 || !desktop.activate(window)) return std::nullopt;
    // The file list shows its names once the folder is listed, the chosen song with them.
    if (!waitFor([&] { return desktop.darkPixels(window, 150, 10, 60, 12) > 10; }))
        return std::nullopt;
    if (!desktop.key("alt+p") ||
        !waitFor([&] { return readFile(record).find("ready") != std::string::npos; }))
        return std::nullopt;
    const FixtureRecord started = parseRecord(readFile(record));
    EXPECT_TRUE(desktop.key("alt+s"));
    EXPECT_TRUE(waitFor([&] { return parseRecord(readFile(record)).closed; }));
    EXPECT_TRUE(desktop.key("alt+x"));
    EXPECT_EQ(corvalen.waitFor(std::chrono::seconds(10)), 0);
    return started;
}

// `corvalen SONG` opens the song's folder with the song selected, however the song is named,
// so Play at once sends the command that picking it by hand would. The song lies amid others,
// and its name holds a blank and a byte that is not UTF-8. A song that can't be opened is
// reported in the usual box, and the window opens as without it: on the folder it was started
// in, with nothing selected.
TEST(EndToEnd, ASongOnTheCommandLineIsSelectedAsIfBrowsedToOrReported) {
    XvfbServer server;
    WindowManager windowManager(server.display());
    DesktopDriver desktop(server.display());
    TempFolder root;
    const Installation installed = install(root, FIXTURE_PLAYER);
    const std::string song = "b\xE9 song.spc";
    for (const std::string& name :
         {std::string("a.spc"), song, std::string("c.spc"), std::string("notes.txt")})
        writeFile((installed.album / name).string(), "");
    writeFile((installed.album / "locked.spc").string(), "", 0);
    writeFile((installed.music / "anchor.spc").string(), "");

    struct Case {
        std::string argument;
        bool opens;
    };
    std::vector<Case> cases = {
        {"album/" + song, true},                    // from the folder it was started in
        {(installed.album / song).string(), true},  // the whole path
        {"../music/./album/" + song, true},         // a way round
        {"album/missing.spc", false},               // not there
        {"album", false},                           // a folder
        {"album/notes.txt", false},                 // a file the song list does not show
        {"", false},                                // no name at all
    };
    // Permissions don't stop the superuser from reading.
    if (geteuid() != 0) cases.push_back({"album/locked.spc", false});
    int run = 0;
    for (const auto& [argument, opens] : cases) {
        SCOPED_TRACE("corvalen '" + argument + "'");
        const std::string record = root / ("record" + std::to_string(++run));
        ChildProcess corvalen(
            frontEnd(installed, {argument}, installed.music, server.display(), record));
        if (!opens) {
            const Window box = desktop.waitForWindow("Corvalen");
            ASSERT_NE(box, 0u) << "no box told what failed";
            ASSERT_TRUE(desktop.activate(box));
            ASSERT_TRUE(desktop.key("Return"));
        }
        const std::optional<FixtureRecord> started = playStopAndExit(desktop, corvalen, record);
        ASSERT_TRUE(started) << "Play never started the player";
        EXPECT_EQ(started->currentDirectory, (opens ? installed.album : installed.music).string());
        std::vector<std::string> command = {"xxxx", "-r", "2"};
        if (opens) command.push_back(song);
        EXPECT_EQ(started->arguments, command);
    }
}

// What the system holds for a running process: its open files and its resident memory.
struct ProcessUse {
    std::size_t openFiles = 0;
    long residentKiB = 0;
};

ProcessUse useOf(pid_t pid) {
    ProcessUse use;
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (auto it = fs::directory_iterator(proc / "fd", error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        ++use.openFiles;
    }
    std::istringstream status(readFile((proc / "status").string()));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) use.residentKiB = std::stol(line.substr(6));
    }
    return use;
}

// Children of `parent` that have ended and were never collected.
std::size_t zombieChildrenOf(pid_t parent) {
    const auto children = childrenOf(parent);
    return static_cast<std::size_t>(std::count_if(
        children.begin(), children.end(), [](const ChildState& c) { return c.state == 'Z'; }));
}

// The front end installed with the real player and a song that plays a tone, started from the
// music folder on private X and sound servers.
struct RealPlayerDesktop {
    XvfbServer server;
    WindowManager windowManager{server.display()};
    DesktopDriver desktop{server.display()};
    PulseServer pulse;
    TempFolder root;
    Installation installed = install(root, REAL_PLAYER);
    std::unique_ptr<ChildProcess> corvalen;
    Window window = 0;

    // A failed test leaves a picture of the screen as it was, so that a failure on a machine
    // no one watched explains itself.
    ~RealPlayerDesktop() {
        if (!::testing::Test::HasFailure()) return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::create_directories(ARTIFACT_DIR);
        const std::string picture = std::string(ARTIFACT_DIR) + "/" + test->name() + "-failed.png";
        if (desktop.saveScreen(picture))
            std::cerr << "the screen at the failure: " << picture << "\n";
    }

    // Starts the front end and opens its window on the song; a fatal failure when it can't.
    void openOnTheSong() {
        spcplay::fixtures::writeFile((installed.album / "tone.spc").string(),
                                     spcplay::fixtures::makeToneSpc());
        ChildSetup start{.argv = {installed.corvalen.string()}, .folder = installed.music.string()};
        start.env = pulse.clientEnvironment();
        start.env.insert({{"DISPLAY", server.display()},
                          {"QT_QPA_PLATFORM", "xcb"},
                          {"SDL_AUDIODRIVER", "pulseaudio"},
                          {"SPCPLAY_NO_DIALOG", "1"}});
        corvalen = std::make_unique<ChildProcess>(start);
        openWindowOnTheSong(desktop, *corvalen, window);
    }
};

// The real player on a real sound server, played and stopped through the window many times
// over: every Stop must end the player quickly enough that the next Play can replace it, and
// the window must not gather processes, open files or memory along the way.
TEST(EndToEnd, ManyPlayStopCyclesWithTheRealPlayerLeaveNothingBehind) {
    if (!PulseServer::available()) GTEST_SKIP() << "pulseaudio is not installed";
    RealPlayerDesktop on;
    on.openOnTheSong();
    if (HasFatalFailure()) return;
    DesktopDriver& desktop = on.desktop;
    ChildProcess& corvalen = *on.corvalen;
    const PulseServer& pulse = on.pulse;
    const fs::path& album = on.installed.album;

    const fs::path copy = album / "xxxx.exe";
#ifdef UNDER_SANITIZERS
    // A sanitized player takes a busy machine a second or two to start and to end, and two
    // hundred cycles of it came within the test's time limit; sixty still show a file or a
    // process gathered per cycle (the memory is checked only without the sanitizers).
    constexpr int kCycles = 60;
#else
    constexpr int kCycles = 200;
#endif
    constexpr int kWarmUp = 20;
    ProcessUse settled;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(desktop.key("alt+p"));
        ASSERT_TRUE(waitFor([&] {
            return livingProcessesOf(copy).size() == 1 && pulse.sinkInputs().size() == 1;
        })) << "the player never played";
        ASSERT_TRUE(desktop.key("alt+s"));
        ASSERT_TRUE(waitFor([&] { return livingProcessesOf(copy).empty(); }))
            << "Stop did not end the player";
        // The player leaves the process list when the system starts taking its memory down,
        // and lets go of its sound stream only after that; a sanitized player's memory takes
        // a busy machine a while. Once the front end has collected it, it holds nothing.
        ASSERT_TRUE(waitFor([&] { return childrenOf(corvalen.pid()).empty(); }, kTakenDownWithin))
            << "the front end never collected the stopped player";
        ASSERT_TRUE(waitFor([&] { return pulse.sinkInputs().empty(); }, kTakenDownWithin))
            << "the sound server still plays the player's stream";
        if (cycle == kWarmUp) settled = useOf(corvalen.pid());
    }
    EXPECT_TRUE(waitFor([&] { return zombieChildrenOf(corvalen.pid()) == 0; }))
        << "ended players were left as zombies";
    const ProcessUse after = useOf(corvalen.pid());
    EXPECT_EQ(after.openFiles, settled.openFiles);
#ifndef UNDER_SANITIZERS
    // The sanitizers hold freed memory back on purpose; without them, the window's memory
    // stays where it settled, give or take what the allocator keeps.
    EXPECT_LT(after.residentKiB - settled.residentKiB, 4096)
        << settled.residentKiB << " KiB after " << kWarmUp << " cycles, " << after.residentKiB
        << " KiB after " << kCycles;
#endif
    ASSERT_TRUE(desktop.key("alt+x"));
    EXPECT_EQ(corvalen.waitFor(std::chrono::seconds(10)), 0);
}

// Stop typed right after Play, before the player has made its window: the Stop is owed to the
// starting player and its window is closed when it comes, so no player goes on playing with
// Play enabled.
TEST(EndToEnd, StopTypedRightAfterPlayEndsTheStartingPlayer) {
    if (!PulseServer::available()) GTEST_SKIP() << "pulseaudio is not installed";
    RealPlayerDesktop on;
    on.openOnTheSong();
    if (HasFatalFailure()) return;
    DesktopDriver& desktop = on.desktop;
    const Window window = on.window;
    const int enabledPlayText =
        desktop.darkPixels(window, kPlayLeft, kPlayTop, kPlayWidth, kPlayHeight);
    ASSERT_GT(enabledPlayText, 10);

    const fs::path copy = on.installed.album / "xxxx.exe";
    for (int cycle = 1; cycle <= 20; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // Play copies the player afresh: its copy showing up again tells that Play has run,
        // or is about to start it. A player that outlives its Stop is found here in one of the
        // next cycles at the latest, and after the last one below.
        fs::remove(copy);
        ASSERT_TRUE(desktop.keys({"alt+p", "alt+s"}));
        ASSERT_TRUE(waitFor([&] { return fs::exists(copy); })) << "Play did not run";
        ASSERT_TRUE(waitFor([&] { return livingProcessesOf(copy).empty(); }))
            << "the player goes on after Stop";
        ASSERT_TRUE(waitFor([&] { return on.pulse.sinkInputs().empty(); }, kTakenDownWithin))
            << "the sound server still plays the player's stream";
        // A player leaves the program list well before it has ended (its files and sound are
        // let go first); a Play typed in that moment is owed to it, and the Stop right after
        // drops that Play, as it should. The next Play is typed once the front end has seen
        // this player end.
        ASSERT_TRUE(
            waitFor([&] { return childrenOf(on.corvalen->pid()).empty(); }, kTakenDownWithin))
            << "the front end never collected the stopped player";
        ASSERT_TRUE(playShowsEnabledAgain(desktop, window, enabledPlayText))
            << "Play was not enabled again";
    }
    // Exit is handled after the last Stop: once the window has gone, every Stop has run.
    ASSERT_TRUE(desktop.key("alt+x"));
    EXPECT_EQ(on.corvalen->waitFor(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(waitFor([&] { return livingProcessesOf(copy).empty(); }))
        << "a player goes on after its Stop";
}

// Play, Stop, Play typed back to back: the first player ends, and the last Play plays, however
// long the first takes to start and to end (its copy is in use until it has ended).
TEST(EndToEnd, PlayStopPlayTypedQuicklyLeavesTheLastPlayPlaying) {
    if (!PulseServer::available()) GTEST_SKIP() << "pulseaudio is not installed";
    RealPlayerDesktop on;
    on.openOnTheSong();
    if (HasFatalFailure()) return;
    DesktopDriver& desktop = on.desktop;
    const fs::path copy = on.installed.album / "xxxx.exe";
    for (int cycle = 1; cycle <= 5; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(desktop.keys({"alt+p", "alt+s", "alt+p"}));
        // One player plays on, on the sound server, and only one: so it stays for two seconds
        // (longer than the first player, typed away at once, plays alone). The first player
        // starts and is taken down before the last plays, hence the teardown's bound.
        const auto onePlays = [&] {
            return livingProcessesOf(copy).size() == 1 && on.pulse.sinkInputs().size() == 1;
        };
        ASSERT_TRUE(waitFor(
            [&] {
                const auto since = std::chrono::steady_clock::now();
                while (onePlays()) {
                    if (std::chrono::steady_clock::now() - since > std::chrono::seconds(2))
                        return true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                return false;
            },
            kTakenDownWithin))
            << "the last Play does not play";
        ASSERT_TRUE(desktop.key("alt+s"));
        ASSERT_TRUE(waitFor([&] { return livingProcessesOf(copy).empty(); }))
            << "the player goes on after Stop";
        // The next cycle starts once the front end has seen this player end: a Play typed
        // before that is owed to it and waits out its teardown, which on a busy machine takes
        // longer than the wait above allows for the first player and the last together.
        ASSERT_TRUE(
            waitFor([&] { return childrenOf(on.corvalen->pid()).empty(); }, kTakenDownWithin))
            << "the front end never collected the stopped player";
        ASSERT_TRUE(waitFor([&] { return on.pulse.sinkInputs().empty(); }, kTakenDownWithin))
            << "the sound server still plays the player's stream";
    }
    ASSERT_TRUE(desktop.key("alt+x"));
    EXPECT_EQ(on.corvalen->waitFor(std::chrono::seconds(10)), 0);
}

// A set browsed into as a folder, with the real player on a real sound server: the archive
// opened from the directory list, its song played and heard at the tone's pitch, then stopped.
// The player's copy goes beside the archive, never into it.
TEST(EndToEnd, ASongInsideA7zAndARarSetIsPlayedHeardAndStopped) {
    if (!PulseServer::available()) GTEST_SKIP() << "pulseaudio is not installed";
    const std::vector<std::uint8_t> tone = spcplay::fixtures::makeToneSpc({.lengthSeconds = 60});
    for (const char* archive : {"Game.7z", "Set.rsn"}) {
        SCOPED_TRACE(archive);
        RealPlayerDesktop on;
        // Listening from before the window opens: a recorder that joins the idle server later
        // may hear nothing at all.
        const std::unique_ptr<ChildProcess> recorder = on.pulse.startRecording();
        const fs::path music = on.installed.music;
        if (std::string(archive) == "Game.7z") {
            const fs::path loose = on.root / "loose";
            fs::create_directories(loose);
            spcplay::fixtures::writeFile((loose / "tone.spc").string(), tone);
            packFiles("7z", loose.string(), (music / archive).string(), {"tone.spc"});
        } else {
            spcplay::fixtures::writeFile((music / archive).string(),
                                         storedRar({rarMember("tone.spc", tone)}));
        }
        ChildSetup start{.argv = {on.installed.corvalen.string()}, .folder = music.string()};
        start.env = on.pulse.clientEnvironment();
        start.env.insert({{"DISPLAY", on.server.display()},
                          {"QT_QPA_PLATFORM", "xcb"},
                          {"SDL_AUDIODRIVER", "pulseaudio"},
                          {"SPCPLAY_NO_DIALOG", "1"}});
        on.corvalen = std::make_unique<ChildProcess>(start);
        // The archive is the directory list's last entry, after the album folder.
        openWindowOnTheSong(on.desktop, *on.corvalen, on.window);
        if (HasFatalFailure()) return;
        const fs::path copy = music / "xxxx.exe";
        ASSERT_TRUE(on.desktop.key("alt+p"));
        ASSERT_TRUE(waitFor([&] {
            return livingProcessesOf(copy).size() == 1 && on.pulse.sinkInputs().size() == 1;
        })) << "the player never played";
        // A second of sound reaches the server: on a busy machine it may take longer to come.
        ASSERT_TRUE(waitFor([&] {
            return recorder->output().size() >= 2u * PulseServer::kRecordingRate;
        })) << "the sound server heard "
            << recorder->output().size() << " bytes in 10 s";
        ASSERT_TRUE(on.desktop.key("alt+s"));
        ASSERT_TRUE(waitFor([&] { return livingProcessesOf(copy).empty(); }))
            << "Stop did not end the player";
        recorder->stop();
        const std::string bytes = recorder->output();
        std::vector<int> heard;
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
            heard.push_back(
                std::int16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8));
        ASSERT_GT(spcplay::testing::rms(heard), 100.0)
            << "nothing was heard in " << bytes.size() << " bytes: " << recorder->errorOutput();
        EXPECT_NEAR(spcplay::testing::toneFrequency(heard, PulseServer::kRecordingRate),
                    spcplay::fixtures::kToneHz, spcplay::fixtures::kToneHz / 50);
        EXPECT_FALSE(fs::exists(on.installed.album / "xxxx.exe"));
        ASSERT_TRUE(on.desktop.key("alt+x"));
        EXPECT_EQ(on.corvalen->waitFor(std::chrono::seconds(10)), 0);
    }
}

}  // namespace
}  // namespace corvalen::testing
