#pragma once

// What the words after the program's name ask of it: open the window (on a song, if one is
// named), print how to use the program or its version, or refuse a word it does not know.
// Plain C++, so that the rules can be read and tested without a window.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvalen::window {

struct ProgramRequest {
    enum class Action {
        OpenWindow,   // the window opens, on `song` when one is named
        ShowUsage,    // --help: how to use the program, on the standard output
        ShowVersion,  // --version: the program's name and version, on the standard output
        Refuse,       // a word it can't take: `problem` says which, on the error output
    };
    Action action = Action::OpenWindow;
    std::optional<std::string> song = {};  // platform text, byte for byte as given
    std::string problem = {};
};

// Reads the words that follow the program's name (the toolkit has taken its own options out).
// A word starting with "-" is an option until "--", after which every word is a song's name.
ProgramRequest parseProgramArguments(const std::vector<std::string>& words);

// `words` without the options the toolkit takes for itself (Qt's "-platform offscreen",
// "-style=fusion", "--reverse", ...; before "--" only), so that the command line can be judged
// before the toolkit starts: a toolkit that can't start (no display) ends the program at once.
std::vector<std::string> withoutToolkitOptions(const std::vector<std::string>& words);

// Carries out a request that needs no window: usage and version on `out`, a refusal on
// `errors`. Returns the program's exit status (2 for a refused command line, as command-line
// programs do), or nothing when the window is to open.
std::optional<int> answerWithoutWindow(const ProgramRequest& request, std::ostream& out,
                                       std::ostream& errors);

}  // namespace corvalen::window
