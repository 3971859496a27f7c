#include "platform/command_line.hpp"

namespace corvalen::platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program name: quotes toggle grouping and are dropped, backslashes are plain.
std::size_t takeProgramName(std::string_view text, std::string& word) {
    std::size_t i = 0;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (isBlank(c) && !quoted) {
            break;
        } else {
            word += c;
        }
    }
    return i;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i == text.size()) return words;

    std::string word;
    i += takeProgramName(text.substr(i), word);
    words.push_back(std::move(word));

    while (true) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) break;
        word.clear();
        bool quoted = false;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\') {
                std::size_t slashes = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < text.size() && text[i] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote still groups;
                    // 2n+1: n backslashes and a literal quote.
                    word.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    // A doubled quote inside quotes is one literal quote.
                    word += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (isBlank(c) && !quoted) break;
            word += c;
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

std::string quoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string out = "\"";
    std::size_t slashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are doubled, and the quote itself escaped.
            out.append(slashes * 2 + 1, '\\');
        } else {
            out.append(slashes, '\\');
        }
        slashes = 0;
        out += c;
    }
    // Backslashes before the closing quote are doubled so they stay literal.
    out.append(slashes * 2, '\\');
    out += '"';
    return out;
}

std::string programFileName(std::string_view programWord) {
    const auto lastPart = programWord.find_last_of("\\/:");
    const auto name = programWord.substr(lastPart == std::string_view::npos ? 0 : lastPart + 1);
    std::string file(programWord);
    if (name.find('.') == std::string_view::npos) file += ".exe";
    return file;
}

}  // namespace corvalen::platform
