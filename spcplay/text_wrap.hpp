#pragma once

// Breaking a message into lines for a box that would otherwise show it as one.

#include <cstddef>
#include <string>

namespace corvalen::spcplay {

// `message` broken at blanks into lines of at most `width` characters; a word longer than
// that stands on a line of its own, and the message's own line breaks stay.
std::string wrapForBox(const std::string& message, std::size_t width);

}  // namespace corvalen::spcplay
