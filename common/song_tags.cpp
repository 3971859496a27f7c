#include "song_tags.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "little_endian.hpp"
#include "spc_layout.hpp"
#include "tag_text.hpp"

namespace corvalen {
namespace {

// Offsets of the ID666 fields. Both forms share the texts up to the date; from there the
// binary form packs its numbers tighter, so the artist moves one byte forward.
constexpr std::size_t kTitle = 0x2E, kGame = 0x4E, kDumper = 0x6E, kComment = 0x7E;
constexpr std::size_t kSeconds = 0xA9, kFade = 0xAC;
constexpr std::size_t kTextArtist = 0xB1, kBinaryArtist = 0xB0;

constexpr std::size_t kId666End = spc_layout::kRam;

// xid6 chunk: "xid6", a 32-bit size, then items of id, type and a 16-bit field.
constexpr std::uint8_t kXidMagic[] = {'x', 'i', 'd', '6'};
constexpr std::uint8_t kXidTitle = 0x01, kXidGame = 0x02, kXidArtist = 0x03, kXidDumper = 0x04,
                       kXidComment = 0x07, kXidIntro = 0x30, kXidLoop = 0x31, kXidEnd = 0x32,
                       kXidFade = 0x33, kXidLoopCount = 0x35;
constexpr std::uint8_t kXidTypeInline = 0, kXidTypeText = 1, kXidTypeInteger = 4;
constexpr std::uint32_t kXidTicksPerMs = 64;  // xid6 times count 1/64000 s

// A text field ends at its first NUL; the blanks that pad it are no part of it either.
std::string fixedText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
    auto field = bytes.subspan(offset, size);
    std::size_t length =
        std::size_t(std::find(field.begin(), field.end(), std::uint8_t{0}) - field.begin());
    // A text that runs to the field's end may have lost the second half of its last character.
    const bool full = length == field.size();
    while (length > 0 && field[length - 1] == ' ') --length;
    return decodeTagText(field.first(length), full);
}

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// A text number field: digits, then only NULs or blanks. Empty counts as text too.
bool isTextNumber(std::span<const std::uint8_t> field) {
    std::size_t i = 0;
    while (i < field.size() && isDigit(field[i])) ++i;
    for (; i < field.size(); ++i)
        if (field[i] != 0 && field[i] != ' ') return false;
    return true;
}

std::uint64_t textNumber(std::span<const std::uint8_t> field) {
    std::uint64_t value = 0;
    for (std::uint8_t c : field) {
        if (!isDigit(c)) break;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

// The header does not say which form it uses, so look at what the numbers hold: the text
// form keeps digits in the length and fade fields. When both are empty, a letter where the
// text form would keep the last fade digit is the first letter of a binary-form artist.
bool usesBinaryForm(std::span<const std::uint8_t> file) {
    auto seconds = file.subspan(kSeconds, 3);
    auto fade = file.subspan(kFade, 5);
    if (!isTextNumber(seconds) || !isTextNumber(fade)) return true;
    bool allZero = std::all_of(file.begin() + kSeconds, file.begin() + kBinaryArtist,
                               [](std::uint8_t c) { return c == 0; });
    std::uint8_t next = file[kBinaryArtist];
    return allZero && next >= 0x20 && !isDigit(next);
}

void readId666(std::span<const std::uint8_t> file, SongTags& tags) {
    tags.title = fixedText(file, kTitle, 32);
    tags.game = fixedText(file, kGame, 32);
    tags.dumper = fixedText(file, kDumper, 16);
    tags.comment = fixedText(file, kComment, 32);
    if (usesBinaryForm(file)) {
        tags.lengthMs = std::uint64_t(readLittleEndian(file, kSeconds, 3)) * 1000;
        tags.fadeMs = readLittleEndian(file, kFade, 4);
        tags.artist = fixedText(file, kBinaryArtist, 32);
    } else {
        tags.lengthMs = textNumber(file.subspan(kSeconds, 3)) * 1000;
        tags.fadeMs = textNumber(file.subspan(kFade, 5));
        tags.artist = fixedText(file, kTextArtist, 32);
    }
}

// `chunk` holds the bytes from the chunk's start to the end of the file.
void readExtendedTag(std::span<const std::uint8_t> chunk, SongTags& tags) {
    if (chunk.size() < 8 || !std::equal(std::begin(kXidMagic), std::end(kXidMagic), chunk.begin()))
        return;
    const std::size_t claimed =
        std::min<std::size_t>(readLittleEndian(chunk, 4, 4), kLargestExtendedTag);
    const std::size_t end = std::min<std::size_t>(chunk.size(), 8 + claimed);
    std::uint32_t intro = 0, loop = 0, ending = 0, loopCount = 1;
    bool hasIntro = false;
    for (std::size_t at = 8; at + 4 <= end;) {
        std::uint8_t id = chunk[at];
        std::uint8_t type = chunk[at + 1];
        std::uint32_t field = readLittleEndian(chunk, at + 2, 2);
        at += 4;
        std::string text;
        std::uint32_t number = field;
        if (type == kXidTypeText) {
            if (at + field > end) break;  // an item cut off by the chunk's end: stop here
            text = fixedText(chunk, at, field);
            at += (field + 3) & ~std::size_t{3};
        } else if (type == kXidTypeInteger) {
            if (at + 4 > end) break;
            number = readLittleEndian(chunk, at, 4);
            at += 4;
        } else if (type != kXidTypeInline) {
            break;  // an unknown type has an unknown size: nothing after it can be trusted
        }
        switch (id) {
            case kXidTitle:
                tags.title = text;
                break;
            case kXidGame:
                tags.game = text;
                break;
            case kXidArtist:
                tags.artist = text;
                break;
            case kXidDumper:
                tags.dumper = text;
                break;
            case kXidComment:
                tags.comment = text;
                break;
            case kXidIntro:
                intro = number;
                hasIntro = true;
                break;
            case kXidLoop:
                loop = number;
                break;
            case kXidEnd:
                ending = number;
                break;
            case kXidLoopCount:
                loopCount = number & 0xFF;
                break;
            case kXidFade:
                tags.fadeMs = number / kXidTicksPerMs;
                break;
            default:
                break;
        }
    }
    if (hasIntro) {
        std::uint64_t ticks = std::uint64_t(intro) + std::uint64_t(loop) * loopCount + ending;
        tags.lengthMs = ticks / kXidTicksPerMs;
    }
}

}  // namespace

SongTags readSpcTags(std::span<const std::uint8_t> file) {
    // A file cut short of the DSP registers is no song; its header is not trusted either.
    if (file.size() < spc_layout::kMinimumFileSize) return {};
    return readSpcTags(file.first(kId666End), file.size() > spc_layout::kExtendedTag
                                                  ? file.subspan(spc_layout::kExtendedTag)
                                                  : std::span<const std::uint8_t>());
}

SongTags readSpcTags(std::span<const std::uint8_t> header, std::span<const std::uint8_t> extended) {
    SongTags tags;
    if (header.size() >= kId666End && header[spc_layout::kTagMarker] != spc_layout::kNoTag)
        readId666(header, tags);
    readExtendedTag(extended, tags);
    return tags;
}

}  // namespace corvalen
