#pragma once

// Songs made from a seed that drive the chip as a sound driver plays music: timer 0 paces a
// sequencer (a tick every 4.5 ms) that reads its events from a table and writes them to the
// DSP, six voices take new notes every few ticks (key-off, pitch, volume, key-on), the echo
// unit runs with feedback and an 8-tap filter, and volumes and echo feedback move now and
// then. Unlike random_song.hpp, nothing here is meant to be unusual: these are for measuring
// the engine's speed on music and for checking it on ordinary songs.

#include <cstdint>
#include <vector>

namespace corvalen::spcplay::fixtures {

// The SPC file for `seed`; the same seed gives the same bytes on every machine.
std::vector<std::uint8_t> makeMusicSpc(std::uint32_t seed);

}  // namespace corvalen::spcplay::fixtures
