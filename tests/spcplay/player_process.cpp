#include "player_process.hpp"

#include <chrono>

#include "child_process.hpp"

namespace corvalen::spcplay::testing {

using corvalen::testing::ChildProcess;
using corvalen::testing::Output;

std::string playerPath() { return SPCPLAY_PATH; }

RunResult runPlayer(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> argv = {"spcplay.exe"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess child({.argv = argv,
                        .program = playerPath(),
                        .folder = folder,
                        .env = {{"SPCPLAY_NO_DIALOG", "1"}},
                        .output = Output::Capture,
                        .errors = Output::Capture});
    RunResult result;
    auto status = child.waitFor(std::chrono::seconds(60));
    result.status = status ? *status : -1;
    result.output = child.output();
    result.errorOutput = child.errorOutput();
    return result;
}

}  // namespace corvalen::spcplay::testing
