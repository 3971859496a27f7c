#pragma once

// The DSP's 32-step sample: when each voice's stages, the echo unit's work and the work shared
// by all run. The steps, the register writes kept for a sample's start (which registers each
// step reads) and the fast paths all take their steps from here.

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

// The echo unit's work and the work shared by all voices, in the order it runs. At a step that
// has voices' stages too, the shared work before EchoReadLeft here runs before the voices' (at
// step 31 voice 0's envelope must see the KON bits and the rate counter of this very poll), and
// the echo unit's after them.
enum class SharedWork {
    PmonLatch,        // PMON is latched (voice 0 has no PMON bit)
    SourceLatches,    // NON, EON and DIR are latched
    PollPhase,        // the key poll's phase flips; the KON bits taken at the last poll clear
    KeyPoll,          // on a poll sample KON and KOFF are taken; the rate counter and noise move
    EchoReadLeft,     // the entry's left half is read; FIR tap 0
    EchoReadRight,    // its right half; taps 1 and 2
    EchoMiddleTaps,   // taps 3 to 5
    EchoLastTaps,     // taps 6 and 7, and the filter's sum
    EchoLeftOutput,   // the left output (MVOLL, EVOLL) and both channels' feedback (EFB)
    EchoRightOutput,  // the right output (MVOLR, EVOLR): the frame is complete
    FlagsLatch,       // FLG is latched for the echo unit
    EchoAdvance,      // ESA is latched, the position moves on, the left half is written
    EchoWriteRight,   // the right half is written
};

inline constexpr std::array<int, 13> kSharedSchedule = {
    // PmonLatch SourceLatches PollPhase KeyPoll
    28, 29, 30, 31,
    // EchoReadLeft EchoReadRight EchoMiddleTaps EchoLastTaps EchoLeftOutput EchoRightOutput
    23, 24, 25, 26, 27, 28,
    // FlagsLatch EchoAdvance EchoWriteRight
    29, 30, 31};

constexpr int sharedWorkStep(SharedWork work) {
    return kSharedSchedule[static_cast<std::size_t>(work)];
}

// The step that reads FIR tap `tap`'s coefficient.
constexpr int tapStep(int tap) {
    constexpr std::array<SharedWork, 8> kTapWork = {
        SharedWork::EchoReadLeft,   SharedWork::EchoReadRight,  SharedWork::EchoReadRight,
        SharedWork::EchoMiddleTaps, SharedWork::EchoMiddleTaps, SharedWork::EchoMiddleTaps,
        SharedWork::EchoLastTaps,   SharedWork::EchoLastTaps};
    return sharedWorkStep(kTapWork[static_cast<std::size_t>(tap)]);
}

// A whole sample runs the voices first and the shared work after (Dsp::runSample()): it all
// lies from the echo unit's first step on, after every stage of voices 1 to 7.
inline constexpr int kFirstSharedStep = sharedWorkStep(SharedWork::EchoReadLeft);
static_assert([] {
    for (const int step : kSharedSchedule) {
        if (step < kFirstSharedStep) return false;
    }
    for (int voice = 1; voice < 8; ++voice) {
        for (const int step : kSchedule[static_cast<std::size_t>(voice)]) {
            if (step > stageStep(7, Stage::Envx)) return false;
        }
    }
    return true;
}());

}  // namespace corvalen::spcplay::apu
