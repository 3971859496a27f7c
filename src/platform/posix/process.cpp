#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/command_line.hpp"
#include "posix_backend.hpp"

extern char** environ;

namespace corvalen::platform::posix {

namespace {

const char* const kStarting = "Could not start the player";

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) throw systemError(kStarting, ".", errno);
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The current folder as the start of a path. A folder nested too deeply for its whole path to
// be used is reached from itself.
std::string currentFolderPrefix(const std::string& file) {
    const std::string folder = currentDirectory() + "/";
    return folder.size() + file.size() < PATH_MAX ? folder : "./";
}

// The file a program word stands for, looked up as Windows does: a name without an extension
// gets ".exe", then the current folder is searched first and the search path after it.
std::optional<std::string> resolveProgram(const std::string& word) {
    const std::string file = programFileName(word);
    std::vector<std::string> folders;
    if (word.find('/') != std::string::npos) {
        folders.push_back(word.front() == '/' ? "" : currentFolderPrefix(file));
    } else {
        folders.push_back(currentFolderPrefix(file));
        const char* path = std::getenv("PATH");
        std::string rest = path ? path : "";
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string folder = rest.substr(0, colon);
            // An empty entry would mean the current folder again, which was searched first.
            if (!folder.empty()) folders.push_back(folder + "/");
            if (colon == std::string::npos) break;
            rest.erase(0, colon + 1);
        }
    }
    for (const auto& folder : folders) {
        if (isRegularFile(folder + file)) return folder + file;
    }
    return std::nullopt;
}

// The exit statuses of the latest players to end, oldest first. Never destroyed: a collector
// may still be waiting when the program ends.
struct EndedPrograms {
    static constexpr std::size_t kKept = 64;
    std::mutex lock;
    std::deque<std::pair<pid_t, int>> statuses;
};

EndedPrograms& endedPrograms() {
    static auto* ended = new EndedPrograms;
    return *ended;
}

// Collects a started player as soon as it ends, so that none lingers as a zombie, without the
// window ever waiting: one small thread per running player, blocked until its player ends.
void collectWhenEnded(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            pid_t got = -1;
            do {
                got = ::waitpid(pid, &status, 0);
            } while (got < 0 && errno == EINTR);
            if (got != pid) return;
            auto& ended = endedPrograms();
            const std::lock_guard<std::mutex> hold(ended.lock);
            ended.statuses.emplace_back(pid, status);
            if (ended.statuses.size() > EndedPrograms::kKept) ended.statuses.pop_front();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the player is still collected when this program ends.
    }
}

}  // namespace

std::optional<int> endedProgramStatus(std::int64_t pid) {
    auto& ended = endedPrograms();
    const std::lock_guard<std::mutex> hold(ended.lock);
    // Newest first: a process number the system has handed out again means the later program.
    for (auto it = ended.statuses.rbegin(); it != ended.statuses.rend(); ++it) {
        if (it->first == pid) return it->second;
    }
    return std::nullopt;
}

bool programIsRunning(std::int64_t pid) {
    // Not a process number: 0 and negative numbers would name whole process groups below.
    if (pid <= 0) return false;
    if (endedProgramStatus(pid)) return false;
    // A player that has ended stays a zombie until its collector is scheduled, which a busy
    // machine can put off for a while; it has ended all the same, and a Play pressed then must
    // not wait for it. Asked without collecting it, so its collector still gets its status.
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0) {
        return ended.si_pid != static_cast<pid_t>(pid);
    }
    // Between its collector taking it and writing its status down, the number is free: the
    // signal test says it has gone (or, handed out again, belongs to someone else's process).
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

std::int64_t startProgram(const std::string& commandText) {
    const std::vector<std::string> args = splitCommandLine(commandText);
    if (args.empty() || args.front().empty()) {
        throw PlatformError(kStarting, commandText, "the command names no program");
    }
    const auto program = resolveProgram(args.front());
    if (!program) {
        throw PlatformError(kStarting, args.front(),
                            "no such program in the current folder or on the search path");
    }

    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The player is a program of its own: its own session (a closing terminal does not end
    // it), no signal mask or ignored signals inherited from this process.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc =
        ::posix_spawn(&pid, program->c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) throw systemError(kStarting, *program, rc);
    collectWhenEnded(pid);
    return pid;
}

}  // namespace corvalen::platform::posix
