#pragma once

// The SPC image: the 66,048-byte file layout that the emulation engine loads. Save states
// are converted to it, so everything after loading sees only this one form.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvalen::spcplay {

namespace spc_layout {
inline constexpr std::size_t kImageSize = 0x10200;           // header, RAM, DSP, unused, extra RAM
inline constexpr std::size_t kMinimumFileSize = 0x10180;     // up to the end of the DSP registers
inline constexpr std::size_t kSignatureSize = 27;            // "SNES-SPC700 Sound File Data"
inline constexpr std::size_t kVersionText = kSignatureSize;  // " v0.30" after the signature
inline constexpr std::size_t kVersionTextSize = 6;
inline constexpr std::size_t kHeaderEnd = 0x21;  // two bytes of 26 close the header text
inline constexpr std::uint8_t kHeaderEndByte = 26;
inline constexpr std::size_t kTagMarker = 0x23;  // 26: ID666 tag present, 27: none
inline constexpr std::size_t kMinorVersion = 0x24;
inline constexpr std::size_t kPc = 0x25;  // 16 bits, then A, X, Y, PSW, SP one byte each
inline constexpr std::size_t kA = 0x27;
inline constexpr std::size_t kX = 0x28;
inline constexpr std::size_t kY = 0x29;
inline constexpr std::size_t kPsw = 0x2A;
inline constexpr std::size_t kSp = 0x2B;
inline constexpr std::size_t kTag = 0x2E;
inline constexpr std::size_t kRam = 0x100;
inline constexpr std::size_t kRamSize = 0x10000;
inline constexpr std::size_t kDsp = 0x10100;
inline constexpr std::size_t kDspSize = 128;
inline constexpr std::size_t kExtraRam = 0x101C0;  // the 64 bytes hidden under the boot ROM
inline constexpr std::size_t kExtraRamSize = 64;
inline constexpr std::size_t kExtendedTag = 0x10200;  // the optional xid6 chunk
inline constexpr std::uint8_t kHasTag = 26;
inline constexpr std::uint8_t kNoTag = 27;
}  // namespace spc_layout

// The words of the SPC signature, before its version ("v0.30", "v0.20", ...).
inline constexpr char kSpcSignature[] = "SNES-SPC700 Sound File Data";

// What the tags say about a song; empty texts and zero times where they say nothing.
struct SongTags {
    std::string title;
    std::string game;
    std::string artist;
    std::string dumper;
    std::string comment;
    std::uint32_t lengthMs = 0;  // play time before the fade; 0 when unknown
    std::uint32_t fadeMs = 0;
};

// A loaded song: the image for the engine and the tags read from the file.
struct SpcSong {
    std::vector<std::uint8_t> image;  // always kImageSize bytes
    SongTags tags;
};

// Reads an SPC file's bytes; `name` is only used in error texts. Throws PlayerError.
SpcSong parseSpcFile(std::span<const std::uint8_t> bytes, const std::string& name);

// True when the bytes begin with the SPC signature.
bool looksLikeSpc(std::span<const std::uint8_t> bytes);

}  // namespace corvalen::spcplay
