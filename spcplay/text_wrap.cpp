#include "text_wrap.hpp"

#include <algorithm>

namespace corvalen::spcplay {

std::string wrapForBox(const std::string& message, std::size_t width) {
    std::string wrapped;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < message.size()) {
        if (message[at] == '\n') {
            wrapped += '\n';
            lineLength = 0;
            ++at;
            continue;
        }
        if (message[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(message.find_first_of(" \n", at), message.size());
        const std::size_t wordLength = end - at;
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped.append(message, at, wordLength);
        lineLength += wordLength;
        at = end;
    }
    return wrapped;
}

}  // namespace corvalen::spcplay
