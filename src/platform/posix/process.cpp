#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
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

// The file a bare program name stands for, looked up as Windows does: the current folder
// first, the name as given and then with ".exe", then the folders of the search path.
std::optional<std::string> resolveProgram(const std::string& word) {
    std::vector<std::string> folders;
    if (word.find('/') != std::string::npos) {
        folders.push_back(word.front() == '/' ? "" : currentDirectory() + "/");
    } else {
        folders.push_back(currentDirectory() + "/");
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
        for (const char* suffix : {"", ".exe"}) {
            const std::string candidate = folder + word + suffix;
            if (isRegularFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::vector<pid_t>& startedPrograms() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

void reapEndedPrograms() {
    auto& pids = startedPrograms();
    std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

std::int64_t startProgram(const std::string& commandText) {
    reapEndedPrograms();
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
    startedPrograms().push_back(pid);
    return pid;
}

}  // namespace corvalen::platform::posix
