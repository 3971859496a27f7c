#pragma once

// How much of the engine's time a song spends in the sound unit's CPU, as opposed to its DSP.
//
// The engine is not changed for it. The song is played three ways, in this process:
//   1. recorded: the CPU and the DSP run as the engine runs them, with every value the CPU
//      reads from a DSP register noted down (not timed);
//   2. whole: the engine as the player uses it (timed);
//   3. the CPU alone: a copy of the CPU runs the same song against a stand-in for the DSP that
//      answers each register read with the value noted in 1, moves the DSP's write window and
//      write bound as they moved in 1 after each call, and does no work of its own (timed).
// The CPU alone then takes the very path it took in 1 (the same reads give the same branches,
// the same limits the same loop skips), checked at the end by its registers and cycle count,
// and its time over the whole engine's is the share. The CPU's calls that make the DSP catch up
// count as the DSP's. A song whose CPU reads RAM the DSP writes (its echo buffer) could go another
// way alone; then no share is given.

#include <cstdint>
#include <optional>
#include <span>

namespace corvalen::spcplay::bench {

struct CpuShare {
    double wholeSeconds = 0;     // the engine, best of the rounds
    double cpuAloneSeconds = 0;  // the CPU alone, best of the rounds
    double share() const { return cpuAloneSeconds / wholeSeconds; }
};

// The share for the SPC image `image` over `seconds` of the song; none when the CPU alone went
// another way than with the DSP.
std::optional<CpuShare> measureCpuShare(std::span<const std::uint8_t> image, double seconds,
                                        int rounds);

}  // namespace corvalen::spcplay::bench
