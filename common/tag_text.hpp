#pragma once

// Tag text is data from a file: old files carry Shift-JIS (many Japanese titles) or Latin-1
// instead of UTF-8, and any of them may hold control characters that a terminal would obey.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvalen {

// A tag field's bytes as UTF-8: kept as they are when they are valid UTF-8; else read as
// Shift-JIS (code page 932) when they are valid Shift-JIS and hold a byte only Japanese text
// uses; else read as Latin-1, which every byte string is.
//
// A text that fills its fixed field to the last byte may have had its last character cut in
// two by the field's end (`mayBeCut`): that half character is shown as one U+FFFD, and the rest
// decoded as it would be whole.
std::string decodeTagText(std::span<const std::uint8_t> bytes, bool mayBeCut = false);

// UTF-8 text with every control character (C0, DEL and C1) written as a visible escape:
// \t, \n and \r by name, the others as \x1B or \u009B; so are the marks that turn the
// writing direction and the line and paragraph separators (\u202e, \u2028). Nothing else
// changes.
std::string showControlCharacters(std::string_view utf8);

}  // namespace corvalen
