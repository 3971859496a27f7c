#include "window/program_arguments.hpp"

namespace corvalen::window {

ProgramRequest parseProgramArguments(const std::vector<std::string>& words) {
    ProgramRequest request;
    bool usage = false;
    bool version = false;
    bool optionsEnded = false;
    for (const std::string& word : words) {
        if (!optionsEnded && !word.empty() && word.front() == '-') {
            if (word == "--") {
                optionsEnded = true;
            } else if (word == "--help") {
                usage = true;
            } else if (word == "--version") {
                version = true;
            } else {
                // Taken as a song's name, an option misspelt would only be reported as a
                // missing song; a song whose name starts with "-" is named after "--".
                return {.action = ProgramRequest::Action::Refuse,
                        .problem = "unknown option \"" + word + "\""};
            }
            continue;
        }
        if (request.song) {
            // The window shows one song; quietly dropping the others would look like success.
            return {.action = ProgramRequest::Action::Refuse,
                    .problem = "only one song can be named, not also \"" + word + "\""};
        }
        request.song = word;
    }
    if (usage) return {.action = ProgramRequest::Action::ShowUsage};
    if (version) return {.action = ProgramRequest::Action::ShowVersion};
    return request;
}

namespace {

constexpr const char* kUsage =
    "Usage: corvalen [SONG]\n"
    "       corvalen -- SONG     (for a song whose name starts with \"-\")\n"
    "\n"
    "Opens the window on the current folder; with SONG, on the song's folder with the song\n"
    "selected (an SPC file or a ZSNES save state). Nothing plays until Play.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         every word after it is a song's name\n";

}  // namespace

std::optional<int> answerWithoutWindow(const ProgramRequest& request, std::ostream& out,
                                       std::ostream& errors) {
    switch (request.action) {
        case ProgramRequest::Action::OpenWindow:
            return std::nullopt;
        case ProgramRequest::Action::ShowUsage:
            out << kUsage;
            return 0;
        case ProgramRequest::Action::ShowVersion:
            out << "corvalen " << CORVALEN_VERSION << "\n";
            return 0;
        case ProgramRequest::Action::Refuse:
            errors << "corvalen: " << request.problem << "\n"
                   << "Try \"corvalen --help\" for more.\n";
            return 2;
    }
    return std::nullopt;
}

}  // namespace corvalen::window
