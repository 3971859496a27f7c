#pragma once

// The DSP's fixed-width arithmetic: where it saturates and where it lets values wrap.

#include <algorithm>
#include <cstdint>

namespace corvalen::spcplay::apu::dsp_arithmetic {

// The low 16 bits as a signed value.
constexpr int wrap16(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Saturated to 16 bits. A decoded, interpolated or filtered sample rarely leaves the range, so
// the test comes first and the limit, by the sign, only when it does.
constexpr int clamp16(int value) {
    if (wrap16(value) != value) [[unlikely]] {
        return value < 0 ? -0x8000 : 0x7FFF;
    }
    return value;
}

// The same for the voices' running sums, which loud songs saturate often: computed without a
// branch, which would then be mispredicted.
constexpr int clampSum16(int value) { return std::clamp(value, -0x8000, 0x7FFF); }

// The low 15 bits as a signed value.
constexpr int wrap15(int value) { return wrap16(value * 2) >> 1; }

}  // namespace corvalen::spcplay::apu::dsp_arithmetic
