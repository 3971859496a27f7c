#include "system.hpp"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace corvalen::spcplay {

// SDL's windows driver makes the top-level window FindWindowA sees.
const char* controlWindowVideoDriver() { return nullptr; }

// Every desktop session has a window station to make the window in.
std::optional<std::string> controlWindowDisplayProblem() { return std::nullopt; }

// SDL's Windows parts start no work the player could spare.
void spareSdlUnneededDesktopWork() {}

namespace {

// Whether this player was started with its windows hidden, as the front end starts it.
bool startedHidden() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow == SW_HIDE;
}

// Whether the console the error output goes to is this player's alone: made for it when it
// started, rather than inherited from a command prompt someone reads.
bool consoleIsOwnAlone() {
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

bool errorOutputIsTerminal() {
    if (_isatty(_fileno(stderr)) == 0) return false;
    // Started hidden from a window, the player gets a console of its own that is never shown:
    // what it writes there, no one reads.
    return !(startedHidden() && consoleIsOwnAlone());
}

}  // namespace corvalen::spcplay
