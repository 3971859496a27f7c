#pragma once

// Names made small for ordering, by the system's own Unicode case tables (glibc's for the
// C.UTF-8 locale, Windows' invariant ones), so that both faces list "éa" before "Éb" and
// "Zeta" before "äpfel" alike.

#include <string>
#include <string_view>

namespace corvalen::platform {

// `name` (UTF-8) with every capital made small by its simple lowercase mapping. Bytes that are
// not UTF-8 (names in Latin-1 on a Linux disk) stay as they are.
std::string lowerCaseName(std::string_view name);

}  // namespace corvalen::platform
