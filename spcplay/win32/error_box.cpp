#include "error_box.hpp"

#include "sdl_library.hpp"

namespace corvalen::spcplay {

// On Windows the box is a window of the player's own process, shown in-process as SDL
// shows it; the player waits on it with no control window. The box bears the player's title,
// so Stop finds it and closes it; a control window left beside it could be found first, and
// its close request would wait until the box was gone.
void showErrorBox(const std::string& program, const std::string& message, BoxCompanion& companion) {
    companion.close();
    sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, program.c_str(), message.c_str(), nullptr);
}

bool runAsErrorBox(const ProgramArguments&) { return false; }

}  // namespace corvalen::spcplay
