#include "tag_text.hpp"

#include <optional>

#include "shift_jis.hpp"

namespace corvalen {
namespace {

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Valid UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool isValidUtf8(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 0;
        std::uint8_t lowest = 0x80, highest = 0xBF;  // the allowed range of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) lowest = 0xA0;
            if (lead == 0xED) highest = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) lowest = 0x90;
            if (lead == 0xF4) highest = 0x8F;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        if (bytes[i + 1] < lowest || bytes[i + 1] > highest) return false;
        for (std::size_t k = 2; k < length; ++k)
            if (!isContinuation(bytes[i + k])) return false;
        i += length;
    }
    return true;
}

std::string latin1ToUtf8(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            text += char(byte);
        } else {
            text += char(0xC0 | (byte >> 6));
            text += char(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// Whether bytes that code page 932 accepts are more likely Shift-JIS than Latin-1. Its lead
// bytes 0xE0 to 0xFC are also Latin-1's small accented letters, and its half-width katakana
// 0xA1 to 0xDF Latin-1's signs and capitals, so "Pok\xE9mon" and "\xDCber" are valid Shift-JIS
// too. Japanese text gives itself away by a lead byte from 0x81 to 0x9F (kana, punctuation,
// full-width letters and the common kanji), which Latin-1 holds only control codes, or by a
// run of half-width katakana, where Latin-1 text has one accented letter among plain ones.
bool looksLikeShiftJis(std::span<const std::uint8_t> bytes) {
    std::size_t katakanaRun = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte >= 0xA1 && byte <= 0xDF) {
            if (++katakanaRun >= 2) return true;
            continue;
        }
        katakanaRun = 0;
        if (byte >= 0x81 && byte <= 0x9F) return true;
        if (byte >= 0xE0) ++i;  // the second byte of a character that proves nothing
    }
    return false;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string hex(std::uint8_t value) { return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]}; }

}  // namespace

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// How many bytes at the end are the start of a UTF-8 character the end cut short: 0 when the
// text ends on a whole character.
std::size_t cutUtf8Tail(std::span<const std::uint8_t> bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const std::uint8_t byte = bytes[bytes.size() - back];
        if (isContinuation(byte)) continue;
        const std::size_t needed = byte >= 0xF0 && byte <= 0xF4   ? 4
                                   : byte >= 0xE0 && byte <= 0xEF ? 3
                                   : byte >= 0xC2 && byte <= 0xDF ? 2
                                                                  : 0;
        return needed > back ? back : 0;
    }
    return 0;
}

// Whether the last byte is the lead byte of a two-byte Shift-JIS character left without its
// second byte.
bool endsInCutShiftJis(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if (!lead) continue;
        if (i + 1 == bytes.size()) return true;
        ++i;
    }
    return false;
}

}  // namespace

std::string decodeTagText(std::span<const std::uint8_t> bytes, bool mayBeCut) {
    if (isValidUtf8(bytes)) return std::string(bytes.begin(), bytes.end());
    if (mayBeCut) {
        const std::size_t tail = cutUtf8Tail(bytes);
        if (tail > 0 && isValidUtf8(bytes.first(bytes.size() - tail))) {
            const auto whole = bytes.first(bytes.size() - tail);
            return std::string(whole.begin(), whole.end()) + kReplacement;
        }
    }
    if (looksLikeShiftJis(bytes)) {
        if (std::optional<std::string> text = shiftJisToUtf8(bytes)) return *text;
        if (mayBeCut && endsInCutShiftJis(bytes)) {
            if (std::optional<std::string> text = shiftJisToUtf8(bytes.first(bytes.size() - 1)))
                return *text + kReplacement;
        }
    }
    return latin1ToUtf8(bytes);
}

namespace {

// The code point of one whole UTF-8 sequence of two or three bytes.
std::uint32_t codePoint(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(sequence[i])); };
    if (sequence.size() == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}

// The length of the sequence at the start of `utf8` when it is a character that moves or
// breaks the text around it rather than being seen: the marks and overrides of writing
// direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the line and
// paragraph separators (U+2028, U+2029). A name holding one can make a message read as
// something else. 0 for any other.
std::size_t reorderingMarkLength(std::string_view utf8) {
    if (utf8.size() >= 2 && utf8.substr(0, 2) == "\xD8\x9C") return 2;
    // U+2000 to U+207F are E2 80 xx and E2 81 xx.
    if (utf8.size() < 3 || std::uint8_t(utf8[0]) != 0xE2 || std::uint8_t(utf8[1]) < 0x80 ||
        std::uint8_t(utf8[1]) > 0x81 || !isContinuation(std::uint8_t(utf8[2])))
        return 0;
    const std::uint32_t point = codePoint(utf8.substr(0, 3));
    const bool reordering = point == 0x200E || point == 0x200F ||
                            (point >= 0x2028 && point <= 0x202E) ||
                            (point >= 0x2066 && point <= 0x2069);
    return reordering ? 3 : 0;
}

}  // namespace

std::string showControlCharacters(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = std::uint8_t(utf8[i]);
        // The C1 controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8; some terminals obey
        // them as they obey ESC sequences.
        if (byte == 0xC2 && i + 1 < utf8.size() && std::uint8_t(utf8[i + 1]) < 0xA0 &&
            isContinuation(std::uint8_t(utf8[i + 1]))) {
            shown += "\\u00" + hex(std::uint8_t(utf8[++i]));  // C2 xx is U+00xx
        } else if (const std::size_t length = reorderingMarkLength(utf8.substr(i))) {
            const std::uint32_t point = codePoint(utf8.substr(i, length));
            shown += "\\u" + hex(std::uint8_t(point >> 8)) + hex(std::uint8_t(point));
            i += length - 1;
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x" + hex(byte);
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

}  // namespace corvalen
