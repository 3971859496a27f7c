#include "window/program_arguments.hpp"

#include <cstddef>
#include <string_view>

#include "tag_text.hpp"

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
                        .problem = "unknown option \"" + showControlCharacters(word) + "\""};
            }
            continue;
        }
        if (request.song) {
            // The window shows one song; quietly dropping the others would look like success.
            return {.action = ProgramRequest::Action::Refuse,
                    .problem = "only one song can be named, not also \"" +
                               showControlCharacters(word) + "\""};
        }
        request.song = word;
    }
    if (usage) return {.action = ProgramRequest::Action::ShowUsage};
    if (version) return {.action = ProgramRequest::Action::ShowVersion};
    return request;
}

namespace {

// The toolkit's own options, as its documentation lists them: these take a value, as the next
// word or after "=".
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "style",         "stylesheet", "qmljsdebugger",   "platform",    "platformpluginpath",
    "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "session",       "display",    "geometry",        "dialogs",     "fontengine",
};
constexpr std::string_view kToolkitFlags[] = {"widgetcount", "reverse", "nograb", "dograb", "sync"};

template <std::size_t N>
bool listed(const std::string_view (&names)[N], std::string_view name) {
    for (const std::string_view known : names) {
        if (known == name) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> withoutToolkitOptions(const std::vector<std::string>& words) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
            break;
        }
        // The toolkit takes "-name" and "--name" alike.
        std::string_view name = word;
        if (name.size() < 2 || name.front() != '-') {
            kept.push_back(word);
            continue;
        }
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos) {
            if (!listed(kToolkitOptionsWithValue, name.substr(0, equals))) kept.push_back(word);
            continue;
        }
        if (listed(kToolkitOptionsWithValue, name)) {
            ++i;  // its value goes with it
            continue;
        }
        if (!listed(kToolkitFlags, name)) kept.push_back(word);
    }
    return kept;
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
