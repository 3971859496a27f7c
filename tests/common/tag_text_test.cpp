// Tag text as the programs show it: each field decoded by the first encoding that fits it, and
// no control character left for a terminal to obey.

#include "tag_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvalen {
namespace {

std::string decode(const std::string& bytes) {
    return decodeTagText({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(TagText, DecodesEachFieldByTheFirstEncodingThatFits) {
    const struct {
        const char* label;
        std::string bytes;
        std::string text;  // UTF-8
    } cases[] = {
        {"ASCII", "Chrono Trigger", "Chrono Trigger"},
        {"UTF-8 with an accent", "Pok\xC3\xA9mon", "Pokémon"},
        {"UTF-8 Japanese", "クロノ・トリガー", "クロノ・トリガー"},
        {"Shift-JIS katakana", "\x83\x4E\x83\x8D\x83\x6D\x81\x45\x83\x67\x83\x8A\x83\x4B\x81\x5B",
         "クロノ・トリガー"},
        {"Shift-JIS kanji and ASCII", "\x90\xAF\x82\xCC\x83\x4A\x81\x5B\x83\x72\x83\x42 3",
         "星のカービィ 3"},
        {"code page 932's circled digit", "Track \x87\x40", "Track ①"},
        {"Shift-JIS kanji only", "\x90\xB9\x8C\x95\x93\x60\x90\xE0", "聖剣伝説"},
        {"half-width katakana", "\xB1\xB2", "ｱｲ"},
        {"Latin-1 accent inside a word, valid Shift-JIS too", "Pok\xE9mon", "Pokémon"},
        {"Latin-1 capitals apart, valid half-width katakana too",
         "\xDC"
         "ber Stra\xDF"
         "e",
         "Über Straße"},
        {"Latin-1 letter in code page 932's user area", "Se\xF1or", "Señor"},
        {"Latin-1 ending in an accent", "Caf\xE9", "Café"},
        {"Latin-1 accent before a blank", "Caf\xE9 au lait", "Café au lait"},
        {"Latin-1 byte outside code page 932",
         "\xFF"
         "dipe",
         "ÿdipe"},
        {"lone Shift-JIS lead byte", "\x9B", "\xC2\x9B"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decode(c.bytes), c.text);
    }
}

// A text that fills its field may have lost the second half of its last character to the
// field's end: the rest is still read in its encoding, the half shown as one U+FFFD.
TEST(TagText, AFullFieldsCutLastCharacterIsOneReplacement) {
    const struct {
        const char* label;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"Shift-JIS cut after a lead byte", "\x83\x4E\x83\x8D\x83\x6D\x83", "クロノ\uFFFD"},
        {"Shift-JIS kanji cut", "\x90\xB9\x8C\x95\x93\x60\x90", "聖剣伝\uFFFD"},
        {"UTF-8 cut after two of three bytes", "クロ\xE3\x83", "クロ\uFFFD"},
        {"UTF-8 cut after its lead byte", "Pok\xC3", "Pok\uFFFD"},
        {"whole Shift-JIS stays whole", "\x83\x4E\x83\x8D", "クロ"},
        {"Latin-1 that only looks cut", "Se\xF1or", "Señor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            decodeTagText({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()},
                          true),
            c.text);
    }
    // Not at a field's end, a lone last byte is read as Latin-1, as before.
    EXPECT_EQ(decode("Caf\xE9"), "Café");
}

TEST(TagText, ShowsEveryControlCharacterAsAVisibleEscape) {
    const struct {
        const char* label;
        std::string text;
        std::string shown;
    } cases[] = {
        {"window title sequence", "\x1B]0;pwned\x07", "\\x1B]0;pwned\\x07"},
        {"colour sequence", "\x1B[31mred", "\\x1B[31mred"},
        {"line controls", "one\rtwo\nthree\tfour", "one\\rtwo\\nthree\\tfour"},
        {"other C0 and DEL", std::string("\x01\x08\x1F\x7F", 4), "\\x01\\x08\\x1F\\x7F"},
        {"C1 control sequence introducer",
         "\xC2\x9B"
         "31m",
         "\\u009B31m"},
        {"C1 next line",
         "a\xC2\x85"
         "b",
         "a\\u0085b"},
        // A right-to-left override makes "gpj.exe" read as "exe.jpg"; a line separator starts a
        // line of its own in some terminals and boxes.
        {"direction overrides and marks", "\u202Egpj.exe \u2066x\u2069 \u200F\u061C",
         "\\u202Egpj.exe \\u2066x\\u2069 \\u200F\\u061C"},
        {"line and paragraph separators", "one\u2028two\u2029", "one\\u2028two\\u2029"},
        {"text without controls", "Café\xC2\xA0ü クロノ \\ ~ \u2010\u2030",
         "Café\xC2\xA0ü クロノ \\ ~ \u2010\u2030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(showControlCharacters(c.text), c.shown);
    }
}

}  // namespace
}  // namespace corvalen
