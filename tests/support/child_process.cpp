#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "temp_folder.hpp"

extern char** environ;

namespace corvalen::testing {

namespace {

// A null-terminated array of the words, as exec wants it; valid while `words` lives.
std::vector<char*> execArray(std::vector<std::string>& words) {
    std::vector<char*> array;
    for (auto& word : words) array.push_back(word.data());
    array.push_back(nullptr);
    return array;
}

std::vector<std::string> childEnvironment(const ChildSetup& setup) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; setup.inheritEnvironment && *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& name : setup.unset) variables.erase(name);
    // Replaced, never added twice: a program reads the first DISPLAY it finds, and that must
    // be the test's own.
    for (const auto& [name, value] : setup.env) variables[name] = value;
    std::vector<std::string> text;
    for (const auto& [name, value] : variables) text.push_back(name + "=" + value);
    return text;
}

// Opens a fresh capture file and names it in `path`; the descriptor is not inherited by
// children started meanwhile.
int openCaptureFile(std::string& path) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvalen-output-XXXXXX").string();
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot make a file for a child's output");
    path = pattern;
    return fd;
}

// Connects the child's descriptor `target` as `output` says.
void connect(posix_spawn_file_actions_t& actions, int target, Output output, std::string& file,
             std::vector<int>& toClose) {
    if (output == Output::Discard) {
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
    } else if (output == Output::Capture) {
        const int fd = openCaptureFile(file);
        toClose.push_back(fd);
        posix_spawn_file_actions_adddup2(&actions, fd, target);
    }
}

}  // namespace

int exitStatusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

ChildProcess::ChildProcess(const ChildSetup& setup) {
    if (setup.argv.empty()) throw std::invalid_argument("a child needs at least its argv[0]");
    std::vector<std::string> arguments = setup.argv;
    std::vector<std::string> environment = childEnvironment(setup);
    std::vector<char*> argv = execArray(arguments), envp = execArray(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> toClose;
    int rc = 0;
    try {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        connect(actions, 1, setup.output, outputFile_, toClose);
        connect(actions, 2, setup.errors, errorFile_, toClose);
        for (const auto& [theirs, ours] : setup.descriptors)
            posix_spawn_file_actions_adddup2(&actions, ours, theirs);
        if (!setup.folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
        rc = setup.program.empty()
                 ? posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data())
                 : posix_spawn(&pid_, setup.program.c_str(), &actions, nullptr, argv.data(),
                               envp.data());
    } catch (...) {
        rc = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : toClose) close(fd);
    if (rc != 0) {
        std::remove(outputFile_.c_str());
        std::remove(errorFile_.c_str());
        const std::string program = setup.program.empty() ? setup.argv.at(0) : setup.program;
        throw std::runtime_error("cannot start " + program +
                                 (rc > 0 ? std::string(": ") + std::strerror(rc) : ""));
    }
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        kill(pid_, SIGKILL);
        wait();
    }
    if (!outputFile_.empty()) std::remove(outputFile_.c_str());
    if (!errorFile_.empty()) std::remove(errorFile_.c_str());
}

bool ChildProcess::collect(bool block) {
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
    if (ended == pid_) {
        status_ = exitStatusOf(status);
        peakKiB_ = usage.ru_maxrss;
    } else if (ended < 0 && errno != EINTR) {
        // Collected elsewhere: nothing is left to wait for.
        status_ = -1;
    }
    return status_.has_value();
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_ && !collect(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status_;
}

int ChildProcess::wait() {
    while (!status_ && !collect(true)) {
    }
    return *status_;
}

void ChildProcess::terminate() {
    if (!status_) kill(pid_, SIGTERM);
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
    terminate();
    if (waitFor(grace)) return;
    kill(pid_, SIGKILL);
    wait();
}

std::string ChildProcess::output() const { return readFile(outputFile_); }

std::string ChildProcess::errorOutput() const { return readFile(errorFile_); }

}  // namespace corvalen::testing
