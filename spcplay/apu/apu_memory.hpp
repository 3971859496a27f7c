#pragma once

// The sound unit's 64 KiB of RAM, shared by its CPU (S-SMP) and its DSP (S-DSP).

#include <array>
#include <cstdint>

#include "apu/chip_rate.hpp"

namespace corvalen::spcplay::apu {

using ApuRam = std::array<std::uint8_t, 0x10000>;

}  // namespace corvalen::spcplay::apu
