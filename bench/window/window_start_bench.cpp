// From starting corvalen to its window on screen, against a bare Qt 6 window program started
// the same way on the same private X server. Prints both medians and their ratio (goal: at
// most 1.3).

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "bench_timing.hpp"
#include "child_process.hpp"
#include "xvfb_server.hpp"

using namespace corvalen::bench;
using corvalen::testing::ChildProcess;
using corvalen::testing::ChildSetup;
using corvalen::testing::Output;

namespace {

// Starts the program and waits for a top-level window of it to be mapped; -1 if none was.
double timeToWindow(Display* display, const std::vector<std::string>& command,
                    const std::string& folder) {
    XSync(display, True);  // forget earlier programs' events
    const auto start = Clock::now();
    std::optional<ChildProcess> program;
    try {
        program.emplace(ChildSetup{.argv = command,
                                   .folder = folder,
                                   .output = Output::Discard,
                                   .errors = Output::Discard});
    } catch (const std::runtime_error&) {
        return -1;
    }
    double shown = -1;
    while (millisecondsSince(start) < 20000) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && shown < 0) shown = millisecondsSince(start);
        }
        if (shown >= 0) break;
        usleep(200);
    }
    program->terminate();
    program->wait();
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::string(argv[1]) == "--quick" ? 2 : 15;
    corvalen::testing::XvfbServer server;
    server.exportDisplay();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Display* display = XOpenDisplay(server.display().c_str());
    if (!display) {
        std::fprintf(stderr, "cannot open the private display %s\n", server.display().c_str());
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    // corvalen opens its lists on the folder it starts in: a small one, as a user's would be.
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::vector<std::string> corvalen{CORVALEN_PROGRAM};
    const std::vector<std::string> bareWindow{BARE_QT_WINDOW};
    const std::vector<std::string> textWindow{BARE_QT_WINDOW, "--with-text"};
    std::vector<double> front, bare, text;
    for (const auto* command : {&corvalen, &bareWindow, &textWindow}) {
        timeToWindow(display, *command, folder);  // every program starts from a warm cache
    }
    for (int i = 0; i < rounds; ++i) {
        front.push_back(timeToWindow(display, corvalen, folder));
        bare.push_back(timeToWindow(display, bareWindow, folder));
        text.push_back(timeToWindow(display, textWindow, folder));
    }
    XCloseDisplay(display);
    const double ours = median(front);
    const double reference = median(bare);
    std::printf("window start: corvalen %.1f ms, bare Qt window %.1f ms (medians of %d)\n", ours,
                reference, rounds);
    std::printf("window start ratio: %.2f (goal <= 1.30)\n", ours / reference);
    // For context: the part of the difference that any window showing text pays for its fonts.
    const double withText = median(text);
    std::printf("bare Qt window with one line of text: %.1f ms, ratio to it %.2f\n", withText,
                ours / withText);
    return ours > 0 && reference > 0 ? 0 : 1;
}
