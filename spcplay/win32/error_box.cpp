#include "error_box.hpp"

#include "sdl_library.hpp"

namespace corvalen::spcplay {

// On Windows the box is a window of the player's own process, shown in-process as SDL
// shows it; the player waits on it and has no control window meanwhile.
void showErrorBox(const std::string& program, const std::string& message) {
    sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, program.c_str(), message.c_str(), nullptr);
}

bool runAsErrorBox(const ProgramArguments&) { return false; }

}  // namespace corvalen::spcplay
