#pragma once

// A program a test started, by its process id: the test can wait for its end and read its
// exit status, and a program still running when the test ends is ended with it, so that it
// neither holds the test's folder nor answers the next test's window search.

#include <cstdint>
#include <optional>
#include <string>

namespace corvalen::testing::win32 {

class StartedProgram {
  public:
    explicit StartedProgram(std::int64_t processId);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Its exit status once it has ended, or nothing if it still runs after `milliseconds`.
    std::optional<unsigned long> waitForExit(unsigned milliseconds = 20000);
    bool running() { return !waitForExit(0); }
    // Its process id, the task id the platform handed out for it.
    std::int64_t processId();
    // The full path of the file it was started from, in UTF-8.
    std::string imagePath();

  private:
    void* process_;
};

}  // namespace corvalen::testing::win32
