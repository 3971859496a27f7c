#pragma once

// Addresses of the DSP's registers. Per-voice registers are at voice*0x10 plus the offset.

#include <cstdint>

namespace corvalen::spcplay::apu::reg {

// Per voice.
inline constexpr std::uint8_t kVolL = 0x00;
inline constexpr std::uint8_t kVolR = 0x01;
inline constexpr std::uint8_t kPitchL = 0x02;
inline constexpr std::uint8_t kPitchH = 0x03;
inline constexpr std::uint8_t kSrcn = 0x04;
inline constexpr std::uint8_t kAdsr1 = 0x05;
inline constexpr std::uint8_t kAdsr2 = 0x06;
inline constexpr std::uint8_t kGain = 0x07;
inline constexpr std::uint8_t kEnvx = 0x08;
inline constexpr std::uint8_t kOutx = 0x09;
// FIR tap n is at n*0x10 + kFir.
inline constexpr std::uint8_t kFir = 0x0F;

// Global.
inline constexpr std::uint8_t kMvolL = 0x0C;
inline constexpr std::uint8_t kMvolR = 0x1C;
inline constexpr std::uint8_t kEvolL = 0x2C;
inline constexpr std::uint8_t kEvolR = 0x3C;
inline constexpr std::uint8_t kKon = 0x4C;
inline constexpr std::uint8_t kKoff = 0x5C;
inline constexpr std::uint8_t kFlg = 0x6C;
inline constexpr std::uint8_t kEndx = 0x7C;
inline constexpr std::uint8_t kEfb = 0x0D;
inline constexpr std::uint8_t kPmon = 0x2D;
inline constexpr std::uint8_t kNon = 0x3D;
inline constexpr std::uint8_t kEon = 0x4D;
inline constexpr std::uint8_t kDir = 0x5D;
inline constexpr std::uint8_t kEsa = 0x6D;
inline constexpr std::uint8_t kEdl = 0x7D;

}  // namespace corvalen::spcplay::apu::reg
