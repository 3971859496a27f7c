#include "close_timing.hpp"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "child_process.hpp"

// Xlib last: its macros clash with names in the headers above.
#include "x_windows.hpp"

namespace corvalen::spcplay::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

}  // namespace

std::vector<std::vector<std::string>> closeOptionLines() {
    return {
        {},
        {"-r", "0"},
        {"-r", "1"},
        {"-r", "2"},
        {"-r", "3"},
        {"-8", "-r", "2"},
        {"-z", "-r", "3"},
        {"-q", "-r", "0"},
        {"-q", "-x", "-r", "1"},
        {"-8", "-q", "-r", "3"},
        {"-q", "-x", "-z", "-r", "2"},
    };
}

CloseTiming closeWhilePlaying(const std::string& program, const std::vector<std::string>& words,
                              const std::string& song, const std::string& display,
                              const corvalen::testing::PulseServer& pulse,
                              std::chrono::milliseconds playFor, Ending ending) {
    const std::filesystem::path path(program);
    const std::string title = path.stem().string();
    corvalen::testing::ChildSetup setup;
    setup.argv = {title};
    setup.argv.insert(setup.argv.end(), words.begin(), words.end());
    setup.argv.push_back(song);
    setup.program = program;
    setup.folder = path.parent_path().string();
    setup.env = pulse.clientEnvironment();
    setup.env["DISPLAY"] = display;
    setup.env["SDL_AUDIODRIVER"] = "pulseaudio";
    setup.env["SPCPLAY_NO_DIALOG"] = "1";
    // A sanitized player looks for leaks as it ends, stopping every thread to scan its memory;
    // on a busy machine that takes longer than the rest of the end. The end timed here is the
    // program's own, not the sanitizer's.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    setup.env["ASAN_OPTIONS"] =
        (sanitizer && *sanitizer ? std::string(sanitizer) + ":" : std::string()) +
        "leak_check_at_exit=0";
    setup.errors = corvalen::testing::Output::Capture;

    std::unique_ptr<Display, DisplayCloser> x(XOpenDisplay(display.c_str()));
    if (!x) throw std::runtime_error("cannot open the X display " + display);
    corvalen::testing::ChildProcess player(setup);
    auto failed = [&](const std::string& what) {
        return std::runtime_error("the player " + what + "; it said: " + player.errorOutput());
    };
    Window window = 0;
    for (auto end = Clock::now() + 10s; !window; std::this_thread::sleep_for(5ms)) {
        window = findTopLevel(x.get(), title, player.pid());
        if (player.waitFor(0ms)) throw failed("ended before its window was there");
        if (Clock::now() > end) throw failed("made no control window within 10 s");
    }
    // Its stream on the server: the sound device is open and playing.
    for (auto end = Clock::now() + 10s; pulse.sinkInputs().empty();
         std::this_thread::sleep_for(10ms)) {
        if (player.waitFor(0ms)) throw failed("ended before it played");
        if (Clock::now() > end) throw failed("played nothing on the sound server within 10 s");
    }
    std::this_thread::sleep_for(playFor);
    if (player.waitFor(0ms)) throw failed("ended by itself while playing");

    const auto asked = Clock::now();
    if (ending == Ending::Kill)
        kill(player.pid(), SIGKILL);
    else
        sendDeleteWindow(x.get(), window);
    CloseTiming timing;
    timing.status = player.waitFor(5s);
    timing.took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked);
    timing.errorOutput = player.errorOutput();
    return timing;
}

}  // namespace corvalen::spcplay::testing
