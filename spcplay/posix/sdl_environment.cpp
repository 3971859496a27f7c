#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "system.hpp"

namespace corvalen::spcplay {
namespace {

// Whether libdbus finds a session bus without starting one: the address given, or the user's
// bus at its standard place, as libdbus itself looks.
bool sessionBusIsThere() {
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void spareSdlUnneededDesktopWork() {
    // The hidden window is never typed into, so its input method needs no compose sequences.
    // Xlib reads them from a text file when SDL opens the input method, half a megabyte for a
    // UTF-8 locale: about half of the time SDL's video part takes to start.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    // SDL connects to the session bus when it starts (for input methods and the screen saver,
    // which the player does not use, and for the renderer's priority). Where the desktop runs
    // none, libdbus would start one for this X display through dbus-launch: another program,
    // a bus daemon left running, and a millisecond or more before the first sound. An address
    // of no known kind makes it give up at once; SDL then goes without the bus.
    if (!sessionBusIsThere()) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace corvalen::spcplay
