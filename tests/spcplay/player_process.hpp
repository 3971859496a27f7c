#pragma once

// Running the real player in tests: where it is, and a run to its end with its error output.

#include <string>
#include <vector>

namespace corvalen::spcplay::testing {

// Where the built player is (set by CMake).
std::string playerPath();

struct RunResult {
    int status = -1;  // -1 when the child had to be killed
    std::string output;
    std::string errorOutput;
};

// Runs the player to its end (at most 60 s) with SPCPLAY_NO_DIALOG set.
RunResult runPlayer(const std::vector<std::string>& arguments, const std::string& folder = {});

}  // namespace corvalen::spcplay::testing
