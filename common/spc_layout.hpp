#pragma once

// Where things are in an SPC file: the header with its registers and ID666 tag, the 64 KiB of
// sound RAM, the DSP registers, and the optional xid6 chunk after them. The player loads the
// whole layout; the front end reads only the parts that hold the tags.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvalen {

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
inline constexpr std::size_t kRam = 0x100;  // also where the ID666 tag's area ends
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

// True when the bytes begin with the SPC signature.
inline bool looksLikeSpc(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= spc_layout::kSignatureSize &&
           std::equal(bytes.begin(), bytes.begin() + spc_layout::kSignatureSize, kSpcSignature);
}

}  // namespace corvalen
