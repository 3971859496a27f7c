#pragma once

// Command texts as the player receives them: the words of a line the front end composed.

#include <string>
#include <vector>

namespace corvalen::testing {

// The words of `line`, split at blanks; runs of blanks make no empty words.
std::vector<std::string> splitOnBlanks(const std::string& line);

}  // namespace corvalen::testing
