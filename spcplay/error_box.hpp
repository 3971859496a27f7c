#pragma once

// The message box of a player that has failed. Started from the front end, the player has
// nowhere else to say why; but a box that waits for a click must not make a player that
// Stop cannot end, so where the system allows, the box waits beside the player's window that
// Stop closes, and closing either one ends both. Each system's box is in posix/ or win32/;
// the window is the program's, so the box sees it only through BoxCompanion.

#include <string>

#include "system_files.hpp"

namespace corvalen::spcplay {

// The window that Stop closes, as the box needs it; the program provides it.
class BoxCompanion {
  public:
    virtual ~BoxCompanion() = default;
    // Makes the window if the player has none yet; false when there is no display for it.
    virtual bool open() = 0;
    // Removes the window, where the box itself must be what Stop finds.
    virtual void close() = 0;
    // Waits at most `waitMs` milliseconds for the next event; true if it asked for the end.
    virtual bool closeRequested(int waitMs) = 0;
};

// Shows `message` in a box titled `program` until the user closes it or `companion` is asked
// to close. Returns at once when there is no display to show it on.
// Throws PlayerError when SDL cannot be loaded.
void showErrorBox(const std::string& program, const std::string& message, BoxCompanion& companion);

// Shows the box that a failed player started this run for, if it is such a run; true then.
bool runAsErrorBox(const ProgramArguments& arguments);

}  // namespace corvalen::spcplay
