#pragma once

// Breaking a message into lines for a message box. Some systems' boxes show a line as it
// comes, however wide, cut off at the screen's edges; others wrap at blanks but leave a long
// path whole. Broken here, a message stays readable in every box.

#include <cstddef>
#include <string>

namespace corvalen {

// How many characters a line of a message box holds at most.
inline constexpr std::size_t kBoxLineWidth = 60;

// `message` broken at blanks into lines of at most `width` characters (UTF-8 characters, not
// bytes); the message's own line breaks stay, and a word longer than a line is broken too
// (breakLongWords).
std::string wrapForBox(const std::string& message, std::size_t width);

// `message` with only its words longer than `width` characters broken into lines: after a
// folder separator where one falls within a line, else after `width` characters. For boxes
// that wrap at blanks themselves.
std::string breakLongWords(const std::string& message, std::size_t width);

}  // namespace corvalen
