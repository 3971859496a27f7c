#pragma once

// The sound unit's 64 KiB of RAM, shared by its CPU (S-SMP) and its DSP (S-DSP).

#include <array>
#include <cstdint>

namespace corvalen::spcplay::apu {

using ApuRam = std::array<std::uint8_t, 0x10000>;

// The DSP makes one stereo sample every 32 cycles of the CPU's 1.024 MHz clock: 32000 Hz.
inline constexpr int kSmpCyclesPerSample = 32;

}  // namespace corvalen::spcplay::apu
