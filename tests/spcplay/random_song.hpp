#pragma once

// Songs made from a seed, unlike any song written by hand: random samples, envelopes, echo,
// noise and pitch modulation, played by a random program that writes the DSP's registers at
// uneven times, paced by all three timers and by spin loops, and copies ENVX, OUTX and ENDX
// back into other registers, so that the timing of every read is heard too, rewrites bytes of
// the samples and of the echo region while they play, and reads the echo region back into
// volumes. The echo region sits apart from the program and the samples, so that the echo never
// overwrites them.

#include <cstdint>
#include <vector>

namespace corvalen::spcplay::fixtures {

// What a seeded song may do besides (none of it by default, which keeps each seed's song as
// it is): write pitch 0 to a voice often, so that voices stand still; rewrite the sample
// directory while voices play, and write a register twice in a row before reading it back.
struct RandomSongExtras {
    bool stillVoices = false;
    bool rewritesDirectory = false;
    bool rereadsWrites = false;
};

// The SPC file for `seed`; the same seed gives the same bytes on every machine.
std::vector<std::uint8_t> makeRandomSpc(std::uint32_t seed, RandomSongExtras extras = {});

}  // namespace corvalen::spcplay::fixtures
