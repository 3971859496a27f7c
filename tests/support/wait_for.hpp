#pragma once

// Waiting on real processes, windows and files: a test polls until what it expects holds.

#include <chrono>
#include <thread>

namespace corvalen::testing {

// Waits until `done` holds or `limit` passes; whether it held.
template <typename Condition>
bool waitFor(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace corvalen::testing
