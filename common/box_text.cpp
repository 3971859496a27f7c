#include "box_text.hpp"

#include <algorithm>
#include <vector>

namespace corvalen {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// How many characters the UTF-8 text holds.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// `word` in pieces of at most `width` characters, each ending after the last folder separator
// within it when there is one, so that a path breaks between its folders.
std::vector<std::string> wordPieces(const std::string& word, std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < word.size()) {
        std::size_t end = start;
        std::size_t characters = 0;
        std::size_t afterSeparator = std::string::npos;
        while (end < word.size() && characters < width) {
            const char c = word[end];
            ++end;
            while (end < word.size() && isContinuationByte(word[end])) ++end;
            ++characters;
            if (c == '/' || c == '\\') afterSeparator = end;
        }
        if (end < word.size() && afterSeparator != std::string::npos) end = afterSeparator;
        pieces.push_back(word.substr(start, end - start));
        start = end;
    }
    return pieces;
}

// The message's words (runs without blanks or line breaks) go through `place`; line breaks
// are kept as they come.
template <typename Place>
std::string rebuild(const std::string& message, Place place) {
    std::string result;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t end = std::min(message.find_first_of(" \n", at), message.size());
        if (end == at) {
            place(result, std::string(1, message[at]));
            ++at;
            continue;
        }
        place(result, message.substr(at, end - at));
        at = end;
    }
    return result;
}

}  // namespace

std::string wrapForBox(const std::string& message, std::size_t width) {
    std::size_t lineLength = 0;
    return rebuild(message, [&](std::string& wrapped, const std::string& word) {
        if (word == "\n") {
            wrapped += '\n';
            lineLength = 0;
            return;
        }
        if (word == " ") return;
        const std::vector<std::string> pieces = wordPieces(word, width);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::size_t length = characterCount(pieces[i]);
            // A blank goes between words, never between the pieces of one.
            const std::size_t gap = i == 0 ? 1 : 0;
            if (lineLength > 0 && lineLength + gap + length > width) {
                wrapped += '\n';
                lineLength = 0;
            } else if (lineLength > 0 && gap > 0) {
                wrapped += ' ';
                ++lineLength;
            }
            wrapped += pieces[i];
            lineLength += length;
        }
    });
}

std::string breakLongWords(const std::string& message, std::size_t width) {
    return rebuild(message, [&](std::string& result, const std::string& word) {
        bool first = true;
        for (const std::string& piece : wordPieces(word, width)) {
            if (!first) result += '\n';
            result += piece;
            first = false;
        }
    });
}

}  // namespace corvalen
