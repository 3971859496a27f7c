#pragma once

// Names in the order both faces' lists must show them: by code point once every letter is made
// small, ties by the exact name. Accented Latin, Greek, Japanese and full-width letters, mixed
// case, digits and an underscore (which sorts before the letters only when they are made small,
// not when they are made capital), and a final sigma, which a case fold would make an ordinary
// one. No two differ by case alone, so a Windows folder can hold them all.

#include <string>
#include <vector>

namespace corvalen::testing {

// The compiler writes these escapes as UTF-8, the programs' text for names on both systems.
inline std::vector<std::string> namesInListOrder() {
    return {"10.spc",           "_under.spc",  "alpha.spc",       "Zeta.spc",
            "\u00C4PFEL.spc",   "\u00E9a.spc", "\u00C9b.spc",     "\u03B1lpha.spc",
            "\u03C2b.spc",      "\u03C3a.spc", "\u03A9mega.spc",  "\u3072\u3089.spc",
            "\u30AB\u30BF.spc", "\uFF21.spc",  "\uFF76\uFF80.spc"};
}

}  // namespace corvalen::testing
