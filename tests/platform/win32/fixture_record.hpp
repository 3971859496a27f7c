#pragma once

// Reads what the stand-in player wrote down about how it was started, and waits for it.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace corvalen::testing::win32 {

struct FixtureRecord {
    std::string currentDirectory;
    std::string commandLine;
    // How the starter asked for the window to be shown: a SW_ number, or "default".
    std::string showState;
    std::vector<std::string> arguments;
    bool ready = false;
    bool closed = false;
};

FixtureRecord readRecord(const std::string& path);

// Waits until `done` holds or the limit passes; the tests poll real processes this way.
template <typename Condition>
bool waitFor(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The record of a running player once its window exists (ready stays false if it never
// came).
FixtureRecord waitForReady(const std::string& path);

}  // namespace corvalen::testing::win32
