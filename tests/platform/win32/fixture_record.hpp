#pragma once

// Reads what the stand-in player wrote down about how it was started, and waits for it.

#include <string>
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

// The record of a running player once its window exists (ready stays false if it never
// came).
FixtureRecord waitForReady(const std::string& path);

}  // namespace corvalen::testing::win32
