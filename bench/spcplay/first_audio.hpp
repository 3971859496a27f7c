#pragma once

// Start to first audio, for the player's benchmarks: the time from a program's start to the
// first bytes in SDL's disk-driver file, the first sound buffer played.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.hpp"
#include "child_process.hpp"

namespace corvalen::bench {

// Time from start to the first bytes in SDL's disk-driver file: the first buffer played.
inline double firstAudioSeconds(const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env,
                                const std::string& soundFile) {
    std::filesystem::remove(soundFile);
    std::map<std::string, std::string> childEnv = {
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", soundFile}, {"SPCPLAY_NO_DIALOG", "1"}};
    childEnv.insert(env.begin(), env.end());
    auto started = Clock::now();
    auto child = std::make_unique<testing::ChildProcess>(
        testing::ChildSetup{.argv = args, .env = childEnv, .errors = testing::Output::Discard});
    double seconds = -1;
    while (Clock::now() - started < std::chrono::seconds(20)) {
        struct stat info {};
        if (stat(soundFile.c_str(), &info) == 0 && info.st_size > 0) {
            seconds = std::chrono::duration<double>(Clock::now() - started).count();
            break;
        }
        if (child->waitFor(std::chrono::milliseconds(0))) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    child->terminate();
    child->wait();
    if (seconds < 0) throw std::runtime_error(args[0] + " played nothing");
    return seconds;
}

}  // namespace corvalen::bench
