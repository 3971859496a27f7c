#pragma once

// Comparing names as Windows compares window titles and file names, for the ASCII letters:
// other bytes, such as those of UTF-8 sequences, must match exactly.

#include <string_view>

namespace corvalen::platform {

// `c` with an ASCII capital made small; every other byte as it is.
char lowerAscii(char c);

// Whether `a` and `b` are the same text when ASCII letters are compared without their case.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace corvalen::platform
