#pragma once

// The sound unit's saved state as an SPC image holds it: the CPU's registers in the header,
// the RAM and the DSP's registers after it.

#include <cstdint>
#include <span>

#include "apu/apu.hpp"

namespace corvalen::spcplay {

// The state inside a complete SPC image; it refers to the image's bytes, so the image must
// outlive it. Throws PlayerError when the image is cut short.
apu::ApuState apuStateOf(std::span<const std::uint8_t> image);

}  // namespace corvalen::spcplay
