#include "system.hpp"

#include <unistd.h>

namespace corvalen::spcplay {

#if defined(__APPLE__)
const char* controlWindowVideoDriver() { return nullptr; }
#else
// The front end looks for the window among X11 windows; a Wayland window would hide it.
const char* controlWindowVideoDriver() { return "x11"; }
#endif

bool errorOutputIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace corvalen::spcplay
