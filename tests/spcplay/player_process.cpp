#include "player_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace corvalen::spcplay::testing {

std::string playerPath() { return SPCPLAY_PATH; }

PlayerProcess::PlayerProcess(const ChildSetup& setup) {
    char errorTemplate[] = "/tmp/spcplay-stderr-XXXXXX";
    int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0) throw std::runtime_error("mkstemp failed");
    errorFile_ = errorTemplate;

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& name : setup.unset) env.erase(name);
    for (const auto& [name, value] : setup.env) env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = setup.argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!setup.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
    std::string program = setup.program.empty() ? playerPath() : setup.program;
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(errorFd);
    if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
}

PlayerProcess::~PlayerProcess() {
    if (!ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(errorFile_.c_str());
}

std::optional<int> PlayerProcess::waitFor(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string PlayerProcess::errorOutput() const {
    std::ifstream in(errorFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult runPlayer(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> argv = {"spcplay.exe"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    PlayerProcess child({.argv = argv, .folder = folder, .env = {{"SPCPLAY_NO_DIALOG", "1"}}});
    RunResult result;
    auto status = child.waitFor(std::chrono::seconds(60));
    result.status = status ? *status : -1;
    result.errorOutput = child.errorOutput();
    return result;
}

TempFolder::TempFolder() {
    char name[] = "/tmp/spcplay-test-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace corvalen::spcplay::testing
