#pragma once

// The sound chip's own output rate: the DSP makes one stereo sample every 32 cycles of the
// CPU's 1.024 MHz clock. Everything that plays or writes the chip's samples unchanged uses it.

namespace corvalen::spcplay::apu {

inline constexpr int kSmpCyclesPerSample = 32;
inline constexpr int kChipSampleRate = 1024000 / kSmpCyclesPerSample;

}  // namespace corvalen::spcplay::apu
