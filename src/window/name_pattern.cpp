#include "window/name_pattern.hpp"

#include "platform/ascii_text.hpp"

namespace corvalen::window {

namespace {

// Wildcard match that remembers only the last "*": on a mismatch the star swallows one more
// character and the rest is tried again, which is linear for the patterns the list uses.
bool matchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || platform::lowerAscii(pattern[p]) ==
                                                                   platform::lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesPatternList(std::string_view name, std::string_view patternList) {
    while (true) {
        const std::size_t end = patternList.find(';');
        const std::string_view pattern = patternList.substr(0, end);
        if (!pattern.empty() && matchesPattern(name, pattern)) return true;
        if (end == std::string_view::npos) return false;
        patternList.remove_prefix(end + 1);
    }
}

}  // namespace corvalen::window
