#pragma once

// SPC files with chosen tags, for the tests of tag reading in both programs: a whole image of
// silence with a text-form ID666 tag, and an xid6 chunk after it when asked for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::testing {

struct SongTagFields {
    std::string title = {};  // bytes as the file holds them, in whatever encoding
    std::string game = {};
    std::string artist = {};
    std::uint32_t lengthSeconds = 0;                // at most 999 in the text form
    std::optional<std::string> extendedTitle = {};  // an xid6 chunk holding this title
};

std::vector<std::uint8_t> makeTaggedSpc(const SongTagFields& fields);

}  // namespace corvalen::testing
