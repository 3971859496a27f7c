#pragma once

// Drives a real program on an X display the way a user would: finds its window by title,
// clicks at places inside it, types keys (through xdotool, started without a shell), and looks
// at what the window shows.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace corvalen::testing {

// Runs a helper program to its end; returns its standard output, or nothing if it failed.
std::optional<std::string> runTool(const std::vector<std::string>& args,
                                   const std::string& display);

class DesktopDriver {
  public:
    explicit DesktopDriver(const std::string& display);
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver&) = delete;
    DesktopDriver& operator=(const DesktopDriver&) = delete;

    // The visible window whose title is exactly `title`, waiting for it up to the deadline;
    // 0 if it never showed.
    Window waitForWindow(const std::string& title);
    // Gives the window the keyboard.
    bool activate(Window window);
    // Clicks the left button at `x`, `y` inside the window.
    bool click(Window window, int x, int y);
    // Types a key or chord in xdotool's spelling ("End", "Return", "alt+p").
    bool key(const std::string& keys);
    // Types chords one right after another, as fast as a quick hand (xdotool's 12 ms apart).
    bool keys(const std::vector<std::string>& chords);
    // How many pixels of the rectangle inside the window are nearly black: text drawn in the
    // normal colour, which a disabled control greys out.
    int darkPixels(Window window, int x, int y, int width, int height);
    // Saves the whole screen as a PNG picture.
    bool saveScreen(const std::string& path);

  private:
    std::string name_;
    Display* display_;
};

}  // namespace corvalen::testing
