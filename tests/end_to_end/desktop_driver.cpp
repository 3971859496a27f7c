/*
 * Acts on an X display in two ways: input, window search and screenshots run as helper programs
 * that get the display by name, while pixels are read over the driver's own Xlib connection.
 * Failures come back as false, 0, -1 or nothing rather than as exceptions from the helper's run.
 */
#include "desktop_driver.hpp"

#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "child_process.hpp"

namespace corvalen::testing {

std::optional<std::string> runTool(const std::vector<std::string>& args,
                                   const std::string& display) {
    try {
        ChildProcess tool({.argv = args, .env = {{"DISPLAY", display}}, .output = Output::Capture});
        // A non-zero exit status discards whatever the tool printed.
        if (tool.wait() != 0) return std::nullopt;
        return tool.output();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// XOpenDisplay gives null on failure; darkPixels then answers -1, while the helper programs still
// use the name.
DesktopDriver::DesktopDriver(const std::string& display)
    : name_(display), display_(XOpenDisplay(display.c_str())) {}

DesktopDriver::~DesktopDriver() {
    if (display_) XCloseDisplay(display_);
}

Window DesktopDriver::waitForWindow(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // xdotool takes the name as a pattern; the anchors keep a search for "Corvalen" from
        // finding "Corvalen v0.3".
        const auto found =
            runTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, name_);
        // With several matches, one per line, stoul stops after the first number.
        if (found && !found->empty()) return std::stoul(*found);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool DesktopDriver::activate(Window window) {
    return runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}, name_)
        .has_value();
}

bool DesktopDriver::click(Window window, int x, int y) {
    // Moving and clicking share one command, and --sync holds the click back until the pointer has
    // moved.
    return runTool({"xdotool", "mousemove", "--sync", "--window", std::to_string(window),
                    std::to_string(x), std::to_string(y), "click", "1"},
                   name_)
        .has_value();
}

bool DesktopDriver::key(const std::string& keys) { return this->keys({keys}); }

bool DesktopDriver::keys(const std::vector<std::string>& chords) {
    std::vector<std::string> args{"xdotool", "key", "--clearmodifiers"};
    args.insert(args.end(), chords.begin(), chords.end());
    return runTool(args, name_).has_value();
}

int DesktopDriver::darkPixels(Window window, int x, int y, int width, int height) {
    if (!display_) return -1;
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // -1 keeps a failed capture distinct from 0, a rectangle with no dark pixel.
    if (!image) return -1;
    int dark = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            // The shifts expect eight bits per channel with red uppermost and blue lowest. Each
            // channel must be below 80: 0x404040 (64 each) counts, 0x505050 (80 each) does not.
            const auto red = (pixel & image->red_mask) >> 16;
            const auto green = (pixel & image->green_mask) >> 8;
            const auto blue = pixel & image->blue_mask;
            if (red < 80 && green < 80 && blue < 80) ++dark;
        }
    }
    XDestroyImage(image);
    return dark;
}

bool DesktopDriver::saveScreen(const std::string& path) {
    return runTool({"import", "-window", "root", path}, name_).has_value();
}

}  // namespace corvalen::testing
