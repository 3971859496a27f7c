#pragma once

// The player's control window: never shown, it exists so that the front end can find the
// player by its title and ask it to close. Without it the player cannot be stopped, so a
// player with no display to make it on ends with an error before any sound; the window itself
// is made right after the sound has started (see main.cpp), and failing to make it then
// silences the sound and ends the player too.

#include <string>

struct SDL_Window;

namespace corvalen::spcplay {

// Throws the PlayerError that making the window would throw when there is no display to make
// it on. Loads SDL.
void requireDisplayForControlWindow();

class ControlWindow {
  public:
    // Starts the video part of SDL and creates the hidden window. Throws PlayerError.
    explicit ControlWindow(const std::string& title);
    ~ControlWindow();
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    // Waits for a close request (the window's close message, or an interrupt or terminate
    // signal). Returns within `pollMs` milliseconds of one arriving.
    void waitForCloseRequest(int pollMs);

    // Waits at most `waitMs` milliseconds for the next event; true if it was a close request.
    bool closeRequested(int waitMs);

  private:
    SDL_Window* window_ = nullptr;
};

// The window title for a program started as `programPath`: its file name without the
// extension ("xxxx" for "C:\\songs\\xxxx.exe" or "./xxxx").
std::string windowTitleFor(const std::string& programPath);

}  // namespace corvalen::spcplay
