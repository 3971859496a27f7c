#pragma once

// File-name patterns as the file list takes them: "*.spc;*.zs*" is a list of wildcard patterns
// separated by ";", where "*" stands for any run of characters and "?" for any one character.

#include <string_view>

namespace corvalen::window {

// Whether `name` matches one of the patterns in `patternList`, letters compared without regard
// to case (ASCII letters; other bytes must match exactly).
bool matchesPatternList(std::string_view name, std::string_view patternList);

}  // namespace corvalen::window
