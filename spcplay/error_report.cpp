#include "error_report.hpp"

#include <cstdio>
#include <cstdlib>

#include "error_box.hpp"
#include "player_error.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvalen::spcplay {

bool errorOutputIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

void reportError(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    std::fflush(stderr);
    const char* noDialog = std::getenv(kNoDialogVariable);
    if (errorOutputIsTerminal() || (noDialog && *noDialog)) return;
    // Without a display, or without SDL, the box cannot be shown; the error output is all
    // there is then.
    try {
        showErrorBox(program, message);
    } catch (const PlayerError&) {
    }
}

void reportNotice(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
}

}  // namespace corvalen::spcplay
