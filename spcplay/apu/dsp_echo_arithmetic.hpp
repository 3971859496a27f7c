#pragma once

// The echo unit's arithmetic, shared by its steps one at a time and by its run through several
// samples: where it cuts, wraps and saturates.

#include <cstdint>

#include "apu/dsp_arithmetic.hpp"

namespace corvalen::spcplay::apu::echo_arithmetic {

// One channel of an entry as read from its two bytes: 16 bits, kept in 15.
constexpr int readChannel(std::uint8_t low, std::uint8_t high) {
    return dsp_arithmetic::wrap16(low | high << 8) >> 1;
}

// A tap's share of the filter: entry times coefficient, cut to whole units.
constexpr int tapShare(int entry, int coefficient) { return (entry * coefficient) >> 6; }

// The filter's output from the sum of the first six taps' shares and the last two shares: the
// sum of the first seven wraps at 16 bits and only the last addition saturates; the result
// keeps 15 bits of precision like every other signal of the chip.
constexpr int filtered(int firstSix, int seventh, int last) {
    using dsp_arithmetic::wrap16;
    return dsp_arithmetic::clamp16(wrap16(firstSix + seventh) + wrap16(last)) & ~1;
}

// One channel of the output: the voices' sum at the main volume and the filter's output at the
// echo volume. Each product wraps at 16 bits (a volume of -128 on a full-scale sum overflows),
// their sum saturates.
constexpr int channelOutput(int voices, int master, int filteredIn, int echoVolume) {
    using dsp_arithmetic::wrap16;
    return dsp_arithmetic::clamp16(wrap16((voices * master) >> 7) +
                                   wrap16((filteredIn * echoVolume) >> 7));
}

// One channel of the entry written back: the echoed voices' sum and the filter's output fed
// back at EFB.
constexpr int feedbackEntry(int echoed, int filteredIn, int feedback) {
    return dsp_arithmetic::clamp16(echoed + dsp_arithmetic::wrap16((filteredIn * feedback) >> 7)) &
           ~1;
}

// The position of the next entry. The length (bytes) is taken from EDL's `edlLength` only when
// the position comes back to the start of the buffer, so a new length waits for the old one to
// run out.
constexpr void advance(int& offset, int& length, int edlLength) {
    if (offset == 0) length = edlLength;
    offset += 4;
    if (offset >= length) offset = 0;
}

}  // namespace corvalen::spcplay::apu::echo_arithmetic
