#pragma once

// The 512 weights of the DSP's four-point Gaussian interpolation. Entries 0x000-0x0FF rise from 0
// to 0x172 and weigh the newest and the oldest of the four samples; entries 0x100-0x1FF rise from
// 0x176 to 0x519 and weigh the two middle ones.

#include <array>
#include <cstdint>

namespace corvalen::spcplay::apu {

extern const std::array<std::int16_t, 512> kGaussTable;

}  // namespace corvalen::spcplay::apu
