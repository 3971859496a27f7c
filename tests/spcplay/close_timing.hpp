#pragma once

// Closing a playing player as the front end does, and timing how long it takes to end:
// the close test and the player benchmark share it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "pulse_server.hpp"

namespace corvalen::spcplay::testing {

struct CloseTiming {
    std::optional<int> status;         // nothing when it had not ended 5 s after the request
    std::chrono::microseconds took{};  // from the close request to the end of the process
    std::string errorOutput;
};

// The option lines to close on: every rate, none, and each of -8, -z and -q, alone and
// together with others, as the front end composes them.
std::vector<std::vector<std::string>> closeOptionLines();

// How the player is ended.
enum class Ending {
    CloseRequest,  // WM_DELETE_WINDOW posted to its control window, as the front end's Stop
    Kill,          // SIGKILL: the system's own time to end that process, with nothing of ours
};

// Starts `program` (a copy of the player, named as the front end names it) in its own folder
// with the option words `words` and the song `song`, on X display `display` and sound server
// `pulse`; waits until its control window is there and its sound plays on the server, lets
// it play `playFor`, then ends it as `ending` says and waits for the end.
// Throws std::runtime_error when the player does not get as far as playing.
CloseTiming closeWhilePlaying(const std::string& program, const std::vector<std::string>& words,
                              const std::string& song, const std::string& display,
                              const corvalen::testing::PulseServer& pulse,
                              std::chrono::milliseconds playFor,
                              Ending ending = Ending::CloseRequest);

}  // namespace corvalen::spcplay::testing
