#pragma once

// The one error type of the player: its text is complete, ready to show the user
// (what failed, on which file, and why).

#include <stdexcept>
#include <string>

namespace corvalen::spcplay {

// A failure the user must see; the text names the file and the reason.
class PlayerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command line the player cannot follow; it ends the player with status 2, not 1.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvalen::spcplay
