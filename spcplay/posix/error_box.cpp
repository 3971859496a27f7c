#include "error_box.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "player_error.hpp"
#include "sdl_library.hpp"

extern char** environ;

namespace corvalen::spcplay {
namespace {

// Marks the run that shows the box; its two words are the title and the text.
constexpr const char* kBoxVariable = "SPCPLAY_ERROR_BOX";
constexpr const char* kBoxValue = "1";

// How often the wait on the control window looks whether the box has been closed.
constexpr int kBoxPollMs = 20;

void showInThisProcess(const std::string& program, const std::string& message) {
    sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, program.c_str(), message.c_str(), nullptr);
}

// Starts this program again to show the box alone, in a process group of its own: SDL may
// show the box from a child it forks, and killing the group takes that one too, so no box
// outlives the player. posix_spawn, not fork: Xlib in a forked copy of a process whose SDL
// threads were running is not safe. Returns -1 when the box process cannot be started.
pid_t startBoxProcess(const std::string& program, const std::string& message) {
    const std::string prefix = std::string(kBoxVariable) + "=";
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) envp.push_back(*e);
    std::string mark = prefix + kBoxValue;
    envp.push_back(mark.data());
    envp.push_back(nullptr);
    std::string title = program, text = message;
    char* argv[] = {title.data(), text.data(), nullptr};

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t box = -1;
    const int failed = posix_spawn(&box, "/proc/self/exe", nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    return failed ? -1 : box;
}

}  // namespace

void showErrorBox(const std::string& program, const std::string& message, BoxCompanion& companion) {
    // No display: no box could show either, and the error output has said it all.
    if (!companion.open()) return;
    const pid_t box = startBoxProcess(program, message);
    if (box < 0) {
        showInThisProcess(program, message);
        return;
    }
    for (;;) {
        if (companion.closeRequested(kBoxPollMs)) break;
        // The user closed the box (or it could not show): nothing is left to wait for.
        if (waitpid(box, nullptr, WNOHANG) != 0) return;
    }
    killpg(box, SIGKILL);
    waitpid(box, nullptr, 0);
}

bool runAsErrorBox(const ProgramArguments& arguments) {
    const char* mark = std::getenv(kBoxVariable);
    if (!mark || std::strcmp(mark, kBoxValue) != 0 || arguments.words.size() != 1) return false;
    try {
        showInThisProcess(arguments.program, arguments.words.front());
    } catch (const PlayerError&) {
        // Without SDL there is no box; the player's error output already holds the text.
    }
    return true;
}

}  // namespace corvalen::spcplay
