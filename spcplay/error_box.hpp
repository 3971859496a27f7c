#pragma once

// The message box of a player that has failed. Started from the front end, the player has
// nowhere else to say why; but a box that waits for a click must not make a player that
// Stop cannot end, so where the system allows, the control window stays while the box
// shows, and closing either one ends both.

#include <optional>
#include <string>

#include "control_window.hpp"
#include "system_files.hpp"

namespace corvalen::spcplay {

// Shows `message` in a box titled `program` until the user closes it or the control window
// is asked to close; `window` is that window when the player has made it already, and made
// here when it has not. Returns at once when there is no display to show it on.
// Throws PlayerError when SDL cannot be loaded.
void showErrorBox(const std::string& program, const std::string& message,
                  std::optional<ControlWindow>& window);

// Shows the box that a failed player started this run for, if it is such a run; true then.
bool runAsErrorBox(const ProgramArguments& arguments);

}  // namespace corvalen::spcplay
