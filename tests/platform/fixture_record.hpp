#pragma once

// Reads what the stand-in player wrote down about how it was started.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.hpp"

namespace corvalen::testing {

struct FixtureRecord {
    std::string currentDirectory;
    std::vector<std::string> arguments;
    bool closed = false;
};

// The fields of a record file: directory, arguments, "ready" and, later, "closed".
inline FixtureRecord parseRecord(const std::string& bytes) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(bytes.substr(start, end - start));
    }
    FixtureRecord record;
    if (fields.empty()) return record;
    record.currentDirectory = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (fields[i] == "ready") {
            record.closed = i + 1 < fields.size() && fields[i + 1] == "closed";
            break;
        }
        record.arguments.push_back(fields[i]);
    }
    return record;
}

// Waits until `done` holds or the deadline passes; tests poll real processes this way.
template <typename Condition>
bool waitFor(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline int exitStatusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Waits for a child of the test to end; returns its exit status, or -1 if it did not end.
inline int waitForExit(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    return ended ? exitStatusOf(status) : -1;
}

}  // namespace corvalen::testing
