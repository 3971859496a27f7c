#pragma once

// The 512 weights of the DSP's four-point Gaussian interpolation. Entries 0x000-0x0FF rise from 0
// to 0x172 and weigh the newest and the oldest of the four samples; entries 0x100-0x1FF rise from
// 0x176 to 0x519 and weigh the two middle ones.

#include <array>
#include <cstdint>

namespace corvalen::spcplay::apu {

extern const std::array<std::int16_t, 512> kGaussTable;

// The same weights in the order the interpolator takes them: for weight index i, the four
// samples' weights from the oldest to the newest (entries 255-i, 511-i, 256+i and i), side by
// side.
extern const std::array<std::array<std::int16_t, 4>, 256> kGaussWeights;

}  // namespace corvalen::spcplay::apu
