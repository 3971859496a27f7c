#pragma once

// Running the real player in tests: a child process with chosen arguments, environment
// and folder, its error output kept in a file, and ways to wait for or stop it.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::spcplay::testing {

// Where the built player is (set by CMake).
std::string playerPath();

struct ChildSetup {
    std::vector<std::string> argv = {};           // argv[0]: the name the program is started as
    std::string program = {};                     // the file to run; empty: playerPath()
    std::string folder = {};                      // current folder of the child; empty: ours
    std::map<std::string, std::string> env = {};  // set in the child (on top of ours)
    std::vector<std::string> unset = {};          // removed from the child's environment
};

class PlayerProcess {
  public:
    // Starts the child; its standard error goes to a temporary file. Throws on failure.
    explicit PlayerProcess(const ChildSetup& setup);
    // Kills a child still running.
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status, or nothing if the child did not end within `limit`.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    // All the child wrote to its error output so far.
    std::string errorOutput() const;

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string errorFile_;
};

struct RunResult {
    int status = -1;  // -1 when the child had to be killed
    std::string errorOutput;
};

// Runs the player to its end (at most 60 s) with SPCPLAY_NO_DIALOG set.
RunResult runPlayer(const std::vector<std::string>& arguments, const std::string& folder = {});

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace corvalen::spcplay::testing
