#include "control_window.hpp"

#include "player_error.hpp"
#include "sdl_library.hpp"
#include "system.hpp"

namespace corvalen::spcplay {
namespace {

PlayerError noControlWindow(const std::string& reason) {
    return PlayerError(
        "cannot make the control window that stops the player, so it does not "
        "play: " +
        reason);
}

}  // namespace

std::string windowTitleFor(const std::string& programPath) {
    std::size_t slash = programPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

void requireDisplayForControlWindow() {
    // SDL first: a missing SDL is said as such, and it brings the display's library in.
    sdl();
    if (auto problem = controlWindowDisplayProblem()) throw noControlWindow(*problem);
}

ControlWindow::ControlWindow(const std::string& title) {
    sdl().SetMainReady();
    if (const char* driver = controlWindowVideoDriver())
        sdl().SetHint(SDL_HINT_VIDEODRIVER, driver);
    // A player without a visible window has no business keeping the screen awake.
    sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw noControlWindow(std::string("no display? ") + sdl().GetError());
    window_ = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1,
                                 1, SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::string reason = sdl().GetError();
        sdl().QuitSubSystem(SDL_INIT_VIDEO);
        throw noControlWindow(reason);
    }
}

ControlWindow::~ControlWindow() {
    sdl().DestroyWindow(window_);
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

void ControlWindow::waitForCloseRequest(int pollMs) {
    // A timeout, not an endless wait, so that a signal is noticed even if it arrives while
    // no event wakes the wait.
    while (!closeRequested(pollMs)) {
    }
}

bool ControlWindow::closeRequested(int waitMs) {
    SDL_Event event;
    if (!sdl().WaitEventTimeout(&event, waitMs)) return false;
    if (event.type == SDL_QUIT) return true;
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
}

}  // namespace corvalen::spcplay
