#pragma once

// Telling the user what went wrong. At a terminal the error output is enough; started
// from the front end there is no terminal and the player's window is hidden, so a message
// box is shown as well. Tests and scripts set SPCPLAY_NO_DIALOG to keep it unattended.

#include <optional>
#include <string>

#include "control_window.hpp"

namespace corvalen::spcplay {

// The name of the variable that suppresses the message box.
inline constexpr const char* kNoDialogVariable = "SPCPLAY_NO_DIALOG";

// Prints "program: message" on the error output and, without a terminal, shows it in a box
// until the user closes the box or the player's control window is asked to close.
void reportError(const std::string& program, const std::string& message);
// The same for a player that may have made its control window already: the box then waits on
// that one instead of making another.
void reportError(const std::string& program, const std::string& message,
                 std::optional<ControlWindow>& window);

}  // namespace corvalen::spcplay
