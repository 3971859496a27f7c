#pragma once

// Reading and writing UTF-8 one code point at a time, for the names the lists show and sort.
// Names on a Linux disk are bytes, not always UTF-8: a byte that starts no well-formed
// sequence is the caller's to keep as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvalen {

// The length of the well-formed UTF-8 sequence at `at` and its code point, or 0 when the byte
// there starts none. Overlong forms, surrogates and values above U+10FFFF are not well formed.
std::size_t decodeUtf8At(std::string_view bytes, std::size_t at, char32_t& codePoint);

// `codePoint` written as UTF-8 at the end of `out`.
void appendUtf8(char32_t codePoint, std::string& out);

}  // namespace corvalen
