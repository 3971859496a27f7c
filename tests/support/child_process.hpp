#pragma once

// Starting a program from a test or a benchmark, without a shell: its arguments, environment,
// current folder and output streams chosen; then waiting for it, stopping it and reading what
// it wrote. A child still running when its object goes is killed, so none outlives its test.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::testing {

// Where one of the child's output streams goes.
enum class Output {
    Inherit,  // to ours
    Discard,  // to /dev/null
    Capture,  // to a temporary file, read back with output() or errorOutput()
};

struct ChildSetup {
    std::vector<std::string> argv = {};           // argv[0]: the name the program is started as
    std::string program = {};                     // the file to run; empty: argv[0] on the PATH
    std::string folder = {};                      // the child's current folder; empty: ours
    std::map<std::string, std::string> env = {};  // set in the child, replacing inherited ones
    std::vector<std::string> unset = {};          // removed from the inherited environment
    bool inheritEnvironment = true;               // false: the child has `env` alone
    Output output = Output::Inherit;              // standard output
    Output errors = Output::Inherit;              // error output
    std::map<int, int> descriptors = {};          // the child's descriptor -> ours passed there
};

// The exit status in a status from waitpid: the program's own, or 128 + the signal's number
// when a signal ended it.
int exitStatusOf(int waitStatus);

class ChildProcess {
  public:
    // Starts the child, its standard input /dev/null; throws std::runtime_error on failure.
    explicit ChildProcess(const ChildSetup& setup);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status (see exitStatusOf), or nothing if the child did not end within `limit`.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    // The exit status, waiting as long as it takes.
    int wait();
    // Asks the child to end (SIGTERM), without waiting.
    void terminate();
    // Asks the child to end and kills it when it has not within `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::seconds(2));
    // The most memory the child held, in KiB, once it has ended.
    long peakMemoryKiB() const { return peakKiB_; }
    // All the child wrote so far to a captured standard output or error output.
    std::string output() const;
    std::string errorOutput() const;

  private:
    bool collect(bool block);

    pid_t pid_ = -1;
    std::optional<int> status_;
    long peakKiB_ = 0;
    std::string outputFile_;
    std::string errorFile_;
};

}  // namespace corvalen::testing
