#pragma once

// Windows command-line rules, shared by every backend: how a command text becomes the
// argument list a program receives, and how an argument is written so it survives that.

#include <string>
#include <string_view>
#include <vector>

namespace corvalen::platform {

// Splits a command text into arguments as the Windows C run time does: blanks and tabs
// separate, double quotes group, backslashes are literal unless they precede a quote.
// The first word (the program) follows the simpler rule for program names: quotes only.
std::vector<std::string> splitCommandLine(std::string_view commandText);

// Writes one argument so that splitCommandLine gives it back unchanged. Words without
// blanks, tabs or quotes are returned as they are; the empty argument becomes "".
std::string quoteArgument(std::string_view argument);

// The file a program word names, as Windows starts programs: a name without an extension
// means that name with ".exe", so "xxxx" is xxxx.exe and never a file named plain xxxx.
std::string programFileName(std::string_view programWord);

}  // namespace corvalen::platform
