#include "words.hpp"

namespace corvalen::testing {

std::vector<std::string> splitOnBlanks(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

}  // namespace corvalen::testing
