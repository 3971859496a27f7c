#include "system.hpp"

#include <io.h>

#include <cstdio>

namespace corvalen::spcplay {

// SDL's windows driver makes the top-level window FindWindowA sees.
const char* controlWindowVideoDriver() { return nullptr; }

bool errorOutputIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace corvalen::spcplay
