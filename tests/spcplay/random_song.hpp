#pragma once

// Songs made from a seed, unlike any song written by hand: random samples, envelopes, echo,
// noise and pitch modulation, played by a random program that writes the DSP's registers at
// uneven times, paced by all three timers and by spin loops, and copies ENVX, OUTX and ENDX
// back into other registers, so that the timing of every read is heard too. The program
// never writes the RAM the DSP reads, and the echo region sits apart from everything else.

#include <cstdint>
#include <vector>

namespace corvalen::spcplay::fixtures {

// The SPC file for `seed`; the same seed gives the same bytes on every machine.
std::vector<std::uint8_t> makeRandomSpc(std::uint32_t seed);

}  // namespace corvalen::spcplay::fixtures
