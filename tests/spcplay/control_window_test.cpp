// The player's hidden control window on a real X server: the front end must find it by
// its title and process, close it with WM_DELETE_WINDOW, and never see it on screen.
// Sound goes to SDL's disk driver, so the test also hears what was played.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "child_process.hpp"
#include "player_process.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "wait_for.hpp"
#include "wav_reader.hpp"
#include "xvfb_server.hpp"

// Xlib last: its macros (None, Status, Bool) clash with names in the headers above.
#include "x_windows.hpp"

namespace corvalen::spcplay {
namespace {

using namespace std::chrono_literals;
using corvalen::testing::ChildProcess;
using corvalen::testing::ChildSetup;
using corvalen::testing::Output;
using testing::cardinalProperty;
using testing::findTopLevel;
using testing::sendDeleteWindow;
using testing::textProperty;

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

std::vector<int> rawSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t s;
        std::memcpy(&s, bytes.data() + 2 * i, 2);
        samples[i] = s;
    }
    return samples;
}

class ControlWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = new corvalen::testing::XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        fixtures::writeFile(folder / "tone.spc", fixtures::makeToneSpc());
        std::filesystem::copy_file(testing::playerPath(), folder / "xxxx.exe");
        display.reset(XOpenDisplay(server->display().c_str()));
        ASSERT_TRUE(display) << "cannot open " << server->display();
    }

    // The setup the front end uses: the copy started as "xxxx" in the song's folder.
    ChildSetup frontEndStart(std::vector<std::string> words) {
        ChildSetup setup;
        setup.argv = {"xxxx"};
        setup.argv.insert(setup.argv.end(), words.begin(), words.end());
        setup.program = folder / "xxxx.exe";
        setup.folder = folder.path();
        setup.env = {{"DISPLAY", server->display()},
                     {"SDL_AUDIODRIVER", "disk"},
                     {"SDL_DISKAUDIOFILE", folder / "sound.raw"},
                     {"SPCPLAY_NO_DIALOG", "1"}};
        setup.errors = Output::Capture;
        return setup;
    }

    // The same start with no display to make a window on.
    static ChildSetup withoutDisplay(ChildSetup setup) {
        setup.env.erase("DISPLAY");
        setup.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        return setup;
    }

    Window waitForWindow(ChildProcess& player, const std::string& title) {
        for (auto end = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < end;) {
            if (Window w = findTopLevel(display.get(), title)) return w;
            if (player.waitFor(0ms)) return 0;
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }

    static corvalen::testing::XvfbServer* server;
    corvalen::testing::TempFolder folder;
    std::unique_ptr<Display, DisplayCloser> display;
};

corvalen::testing::XvfbServer* ControlWindow::server = nullptr;

TEST_F(ControlWindow, IsFoundAsTheFrontEndLooksAndClosesOnDeleteWindow) {
    ChildProcess player(frontEndStart({"-q", "-x", "-r", "2", "tone.spc"}));
    Window window = waitForWindow(player, "XXXX");
    ASSERT_NE(window, 0u) << player.errorOutput();
    Display* d = display.get();
    EXPECT_EQ(cardinalProperty(d, window, "_NET_WM_PID"), long(player.pid()));
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string machine = textProperty(d, window, "WM_CLIENT_MACHINE", "STRING");
    if (!machine.empty()) {
        EXPECT_EQ(machine, host);
    }
    std::string exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(player.pid()) + "/exe");
    EXPECT_EQ(std::filesystem::path(exe).filename(), "xxxx.exe");

    // It plays a while: a quarter of a second of the song reaches the sound file. A busy
    // machine can take longer than that to play it, so the time is not fixed. The sound
    // library writes silence while the device is opened and not yet started, a whole buffer
    // (more than a quarter of a second with -q) when its thread runs first: that is not counted.
    constexpr std::size_t kQuarterSecond = 22050 / 4;
    const auto played = [&] {
        const std::vector<int> sound = rawSamples(folder / "sound.raw");
        const auto heard = std::find_if(sound.begin(), sound.end(), [](int s) { return s != 0; });
        return sound.end() - heard > std::ptrdiff_t(kQuarterSecond);
    };
    EXPECT_TRUE(corvalen::testing::waitFor(played)) << "hardly any sound was played";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(d, window, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    EXPECT_FALSE(player.waitFor(0ms)) << "the player ended by itself: " << player.errorOutput();
    auto asked = std::chrono::steady_clock::now();
    sendDeleteWindow(d, window);
    auto status = player.waitFor(5s);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    ASSERT_TRUE(status) << "the player did not close";
    EXPECT_EQ(*status, 0) << player.errorOutput();
    // The figure itself is the benchmark's; this only catches a close that waits for
    // something unrelated (a timer, the end of the song).
    EXPECT_LT(took, 1000ms);
    std::printf("closed %lld ms after WM_DELETE_WINDOW\n", static_cast<long long>(took.count()));

    auto sound = rawSamples(folder / "sound.raw");
    ASSERT_GT(sound.size(), kQuarterSecond) << "hardly any sound was played";
    EXPECT_NEAR(testing::toneFrequency(sound, 22050), fixtures::kToneHz, fixtures::kToneHz / 100);
    // -x is carried out, not refused with a notice. The sound driver names its file, and the
    // temporary folder's random name may hold "-x" too: that part is left out of the search.
    std::string said = player.errorOutput();
    const std::string& folderName = folder.path();
    for (auto at = said.find(folderName); at != std::string::npos; at = said.find(folderName))
        said.erase(at, folderName.size());
    EXPECT_EQ(said.find("-x"), std::string::npos) << player.errorOutput();
}

// A window manager only takes over windows that are shown, so the hidden window stays a
// child of the root, where the front end looks first.
TEST_F(ControlWindow, StaysAHiddenChildOfTheRootUnderAWindowManager) {
    corvalen::testing::WindowManager manager(server->display());
    ChildProcess player(frontEndStart({"-r", "1", "tone.spc"}));
    Window window = waitForWindow(player, "xxxx");
    ASSERT_NE(window, 0u) << player.errorOutput();
    std::this_thread::sleep_for(300ms);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display.get(), window, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    EXPECT_EQ(attributes.root, DefaultRootWindow(display.get()));
    EXPECT_EQ(findTopLevel(display.get(), "xxxx"), window);
    sendDeleteWindow(display.get(), window);
    EXPECT_EQ(player.waitFor(5s), 0);
}

TEST_F(ControlWindow, EndsOnTerminateAndInterruptSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ChildProcess player(frontEndStart({"-r", "0", "tone.spc"}));
        ASSERT_NE(waitForWindow(player, "xxxx"), 0u) << player.errorOutput();
        kill(player.pid(), signal);
        auto status = player.waitFor(5s);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0);
    }
}

TEST_F(ControlWindow, TakesItsTitleFromTheNameItWasStartedUnder) {
    std::filesystem::copy_file(testing::playerPath(), folder / "Other Name.exe");
    ChildSetup setup = frontEndStart({"tone.spc"});
    setup.argv[0] = folder / "Other Name.exe";
    setup.program = setup.argv[0];
    ChildProcess player(setup);
    Window window = waitForWindow(player, "Other Name");
    ASSERT_NE(window, 0u) << player.errorOutput();
    sendDeleteWindow(display.get(), window);
    EXPECT_EQ(player.waitFor(5s), 0);
}

// A display no server answers on: a number far above any this machine's servers use.
std::string displayNoServerAnswers() {
    for (int number = 60999;; --number)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            return ":" + std::to_string(number);
}

// Whether there is a display for the window is found out before anything else, the song not
// yet read: so a song that can't be read is not what a player without a display reports. And
// no sound is played, not even the moment until the window would have failed: whatever keeps
// the window from being made (no DISPLAY, or none there), a player that could not be stopped
// never plays.
TEST_F(ControlWindow, RefusesToPlayWithoutADisplay) {
    const struct {
        const char* label;
        std::optional<std::string> display;
    } ways[] = {{"DISPLAY not set", std::nullopt},
                {"no server at DISPLAY", displayNoServerAnswers()}};
    for (const auto& way : ways) {
        for (const std::string song : {"tone.spc", "missing.spc"}) {
            SCOPED_TRACE(std::string(way.label) + ", " + song);
            ChildSetup setup = withoutDisplay(frontEndStart({"-r", "2", song}));
            if (way.display) setup.env["DISPLAY"] = *way.display;
            ChildProcess player(setup);
            EXPECT_EQ(player.waitFor(10s), 1);
            EXPECT_NE(player.errorOutput().find("cannot play '" + song +
                                                "': cannot make the control window"),
                      std::string::npos)
                << player.errorOutput();
            EXPECT_FALSE(std::filesystem::exists(folder / "sound.raw"))
                << "it played without a window";
        }
    }
}

// The sound starts first and the window follows; should the window fail even so (here SDL
// is made to want a video driver that does not exist), the player must not play on where
// Stop cannot find it: it ends, saying why.
TEST_F(ControlWindow, EndsWhenTheWindowCannotFollowTheSound) {
    ChildSetup setup = frontEndStart({"-r", "2", "tone.spc"});
    setup.env["SDL_VIDEODRIVER"] = "no-such-driver";
    ChildProcess player(setup);
    EXPECT_EQ(player.waitFor(10s), 1) << "the player played on without its window";
    EXPECT_NE(player.errorOutput().find("cannot play 'tone.spc': cannot make the control window"),
              std::string::npos)
        << player.errorOutput();
}

// A song that can't be played is found out before any sound, and ends the player with
// status 1, the song and the reason named.
TEST_F(ControlWindow, EndsOnEveryBrokenSongNamingIt) {
    auto cases = fixtures::brokenFiles();
    cases.push_back({"missing.spc", {}, "No such file or directory"});
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        if (broken.name != "missing.spc") fixtures::writeFile(folder / broken.name, broken.bytes);
        ChildProcess player(frontEndStart({"-r", "2", broken.name}));
        EXPECT_EQ(player.waitFor(10s), 1);
        EXPECT_NE(player.errorOutput().find("'" + broken.name + "'"), std::string::npos)
            << player.errorOutput();
        EXPECT_NE(player.errorOutput().find(broken.expectedWords), std::string::npos)
            << player.errorOutput();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "sound.raw")) << "a broken song was played";
}

// Renders and tag listings make no window, so they need no display.
TEST_F(ControlWindow, IsNotNeededForRendersOrTagListings) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--wav", "tone.wav", "--seconds", "1", "tone.spc"},
          std::vector<std::string>{"--info", "tone.spc"}}) {
        SCOPED_TRACE(words.front());
        ChildProcess player(withoutDisplay(frontEndStart(words)));
        EXPECT_EQ(player.waitFor(30s), 0) << player.errorOutput();
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "tone.wav"));
}

TEST_F(ControlWindow, ReportsAMissingSoundDevice) {
    ChildSetup setup = frontEndStart({"-r", "2", "tone.spc"});
    setup.env["SDL_AUDIODRIVER"] = "no-such-driver";
    ChildProcess player(setup);
    EXPECT_EQ(player.waitFor(10s), 1);
    EXPECT_NE(player.errorOutput().find("cannot play 'tone.spc': no sound output"),
              std::string::npos)
        << player.errorOutput();
}

// Without a terminal and without SPCPLAY_NO_DIALOG the error is also shown in a box,
// because a player started from the front end has nowhere else to say it.
TEST_F(ControlWindow, ShowsErrorsInABoxWhenNoTerminalIsThere) {
    ChildSetup setup = frontEndStart({"-r", "2", "missing.spc"});
    setup.env.erase("SPCPLAY_NO_DIALOG");
    setup.unset = {"SPCPLAY_NO_DIALOG"};
    ChildProcess player(setup);
    Window box = waitForWindow(player, "xxxx");
    ASSERT_NE(box, 0u) << "no message box appeared: " << player.errorOutput();
    EXPECT_FALSE(player.waitFor(200ms)) << "the box did not wait for the user";
    sendDeleteWindow(display.get(), box);
    EXPECT_EQ(player.waitFor(5s), 1);
    EXPECT_NE(player.errorOutput().find("cannot read 'missing.spc'"), std::string::npos)
        << player.errorOutput();
}

// The processes running `program` now (zombies have no program left and do not count).
std::vector<pid_t> processesRunning(const std::string& program) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) == program)
            found.push_back(pid_t(std::stoi(name)));
    }
    return found;
}

// A player that failed shows its error in a box that waits for the user. It keeps its
// control window meanwhile, so that the front end's Stop still finds and ends it, and the
// box goes with it.
class ErrorBox : public ControlWindow {
  protected:
    ChildProcess& start() {
        ChildSetup setup = frontEndStart({"-r", "2", "missing.spc"});
        setup.env.erase("SPCPLAY_NO_DIALOG");
        setup.unset = {"SPCPLAY_NO_DIALOG"};
        player = std::make_unique<ChildProcess>(setup);
        return *player;
    }

    // The player's control window: titled as the player, owned by its process.
    Window waitForControlWindow() {
        return waitUntil([&] { return findTopLevel(display.get(), "xxxx", player->pid()); });
    }

    // The box: a window on screen titled as the player, other than its control window.
    Window waitForBox(Window control) {
        return waitUntil([&]() -> Window {
            for (Window w : testing::topLevels(display.get(), "xxxx")) {
                XWindowAttributes attributes;
                if (w != control && XGetWindowAttributes(display.get(), w, &attributes) &&
                    attributes.map_state == IsViewable)
                    return w;
            }
            return 0;
        });
    }

    template <typename Find>
    Window waitUntil(Find find) {
        for (auto end = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < end && !player->waitFor(0ms);
             std::this_thread::sleep_for(5ms))
            if (Window w = find()) return w;
        return 0;
    }

    // Nothing of the player is left: no process runs its program and no window bears its
    // title. The server learns of a killed client a moment later, which on a busy machine
    // can be a long moment: what is left after ten seconds stays.
    void expectAllGone() {
        const std::string program = folder / "xxxx.exe";
        auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end &&
               !(processesRunning(program).empty() &&
                 testing::topLevels(display.get(), "xxxx").empty()))
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(processesRunning(program), std::vector<pid_t>{}) << "a box process is left";
        EXPECT_EQ(testing::topLevels(display.get(), "xxxx"), std::vector<Window>{})
            << "a window is left on screen";
    }

    std::unique_ptr<ChildProcess> player;
};

TEST_F(ErrorBox, KeepsTheControlWindowThatStopClosesWithTheBox) {
    start();
    Window control = waitForControlWindow();
    ASSERT_NE(control, 0u) << "no control window beside the box: " << player->errorOutput();
    EXPECT_EQ(
        std::filesystem::read_symlink("/proc/" + std::to_string(player->pid()) + "/exe").filename(),
        "xxxx.exe");
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display.get(), control, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    ASSERT_NE(waitForBox(control), 0u) << "no message box appeared: " << player->errorOutput();
    EXPECT_FALSE(player->waitFor(200ms)) << "the box did not wait for the user";

    sendDeleteWindow(display.get(), control);
    // Generous: only a player that goes on waiting for the box misses it.
    EXPECT_EQ(player->waitFor(10s), 1);
    expectAllGone();
    EXPECT_NE(player->errorOutput().find("cannot read 'missing.spc'"), std::string::npos)
        << player->errorOutput();
}

TEST_F(ErrorBox, EndsThePlayerWhenTheBoxIsClosed) {
    const struct {
        const char* label;
        void (*close)(Display*, Window);
    } ways[] = {
        {"the box's close button", [](Display* d, Window w) { sendDeleteWindow(d, w); }},
        {"the box's connection killed",
         [](Display* d, Window w) {
             XKillClient(d, w);
             XFlush(d);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        start();
        Window control = waitForControlWindow();
        ASSERT_NE(control, 0u) << player->errorOutput();
        Window box = waitForBox(control);
        ASSERT_NE(box, 0u) << player->errorOutput();
        way.close(display.get(), box);
        EXPECT_EQ(player->waitFor(10s), 1);
        expectAllGone();
    }
}

}  // namespace
}  // namespace corvalen::spcplay
