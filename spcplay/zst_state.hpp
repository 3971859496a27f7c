#pragma once

// ZSNES save states (.zst, .zs1 to .zs9): the sound chip's part of the state becomes an SPC
// image in memory, so the engine plays it like any SPC file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "spc_image.hpp"

namespace corvalen::spcplay {

namespace zst_layout {
inline constexpr std::size_t kSignatureSize = 26;  // "ZSNES Save State File V0.6" or "...V143"
inline constexpr std::size_t kSoundPresent = 36;   // non-zero when the state holds sound data
inline constexpr std::size_t kRam = 199699;
inline constexpr std::size_t kFiller = 265235;  // 16 known bytes: a check that the layout fits
inline constexpr std::size_t kPc = 265251;      // registers are 32-bit values from here on
inline constexpr std::size_t kA = 265255;
inline constexpr std::size_t kX = 265259;
inline constexpr std::size_t kY = 265263;
inline constexpr std::size_t kPsw = 265267;
inline constexpr std::size_t kLastResult = 265271;  // the value N and Z were last set from
inline constexpr std::size_t kSp = 265275;
inline constexpr std::size_t kExtraRam = 265299;
inline constexpr std::size_t kVoicePlaying = 265699;  // eight flags, one byte per voice
inline constexpr std::size_t kDsp = 266623;
inline constexpr std::size_t kMinimumSize = 266879;
}  // namespace zst_layout

// The two headers of ZSNES save states that carry the sound chip's state.
inline constexpr const char* kZstSignatures[] = {"ZSNES Save State File V0.6",
                                                 "ZSNES Save State File V143"};

// The filler bytes that stand right before the sound CPU's registers.
inline constexpr std::uint8_t kZstFiller[16] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11,
                                                0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};

// True when the bytes begin with one of the save-state headers.
bool looksLikeZst(std::span<const std::uint8_t> bytes);

// Converts a save state to an SPC song (without tags); `name` is only used in error texts.
// Throws PlayerError.
SpcSong convertZstToSpc(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace corvalen::spcplay
