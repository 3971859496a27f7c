#pragma once

// When each of a voice's stages runs within the DSP's 32-step sample.

#include <array>
#include <cstddef>

namespace corvalen::spcplay::apu {

// The parts of one voice's work, each done at its own step of the sample.
enum class Stage {
    Source,     // SRCN is taken
    Entry,      // the directory entry, PITCHL and ADSR1 are read
    Pitch,      // PITCHH is read
    Brr,        // the block header and the first data byte of a group are read
    Envelope,   // output and envelope, with ADSR2 or GAIN and FLG bit 7
    Left,       // the second data byte: decoding, pitch counter, left mix
    Right,      // right mix; ENDX's new value is latched
    OutxLatch,  // the output is latched for OUTX
    EnvxLatch,  // ENDX is written, and the envelope latched for ENVX
    Outx,       // OUTX is written from its latch
    Envx,       // ENVX is written from its latch
};

// The sample's schedule: the step of each voice's stage, from the chip's access chart. Voice v
// (1..7) reads its directory entry at step 3v-2 and goes on one step per stage from there;
// voice 0's work runs across the end of the previous sample, where the echo unit's own
// accesses (steps 23-31 below) leave its stages spread out. The chart shows when registers and
// RAM are touched; the computing is placed with the access it needs (the output with the
// envelope's ADSR2 read, decoding with the second data byte).
//
// Our step numbers are the published chart's plus one (modulo 32): the chart's step 0 is our
// step 1, its echo read at step 22 is our step 23 and its key-on poll at step 30 our step 31.
// So a sample here begins one clock earlier than the chart's, which is where a resumed state's
// first sample begins (a loaded chip stands at step 1, see the header).
inline constexpr std::array<std::array<int, 11>, 8> kSchedule = {{
    // Source Entry Pitch Brr Envelope Left Right OutxLatch EnvxLatch Outx Envx
    {18, 22, 23, 26, 31, 0, 1, 2, 3, 4, 5},        // voice 0
    {21, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8},            // voice 1
    {0, 4, 5, 5, 5, 6, 7, 8, 9, 10, 11},           // voice 2
    {3, 7, 8, 8, 8, 9, 10, 11, 12, 13, 14},        // voice 3
    {6, 10, 11, 11, 11, 12, 13, 14, 15, 16, 17},   // voice 4
    {9, 13, 14, 14, 14, 15, 16, 17, 18, 19, 20},   // voice 5
    {12, 16, 17, 17, 17, 18, 19, 20, 21, 22, 23},  // voice 6
    {15, 19, 20, 20, 20, 21, 22, 23, 24, 25, 26},  // voice 7
}};

constexpr int stageStep(int voice, Stage stage) {
    return kSchedule[static_cast<std::size_t>(voice)][static_cast<std::size_t>(stage)];
}

}  // namespace corvalen::spcplay::apu
