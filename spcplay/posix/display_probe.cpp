#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "system.hpp"

namespace corvalen::spcplay {

#if defined(__APPLE__)
std::optional<std::string> controlWindowDisplayProblem() { return std::nullopt; }
#else
namespace {

// libxcb's calls, by their C types: the player includes no X header. Its connection is a
// pointer, and its error a nonzero int.
using Connect = void* (*)(const char* display, int* screen);
using HasError = int (*)(void* connection);
using Disconnect = void (*)(void* connection);

}  // namespace

// A connection to the X server opened and closed again: the one step of making the window
// that fails in practice (no DISPLAY, a server gone or refusing us), in a twentieth of a
// millisecond, where starting SDL's video part takes ten or more. Through libxcb, which
// Xlib is built on: Xlib's own connection makes round trips for extensions on top. Asked
// once SDL is loaded: SDL as Debian builds it links Xlib, so libxcb is there already.
std::optional<std::string> controlWindowDisplayProblem() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return std::string("no display (DISPLAY is not set)");
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) {
        const char* whyNot = dlerror();
        return std::string("cannot load the X library libxcb.so.1: ") +
               (whyNot ? whyNot : "unknown reason");
    }
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return std::string("the X library libxcb.so.1 lacks its connection calls");
    // Even a failed connection is an object to give back.
    void* connection = connect(name, nullptr);
    const bool failed = hasError(connection) != 0;
    disconnect(connection);
    if (failed) return "cannot connect to the X display '" + std::string(name) + "'";
    return std::nullopt;
}
#endif

}  // namespace corvalen::spcplay
