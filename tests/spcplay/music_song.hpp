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

// How the sequencer waits for its next tick. Sound drivers wait in loops of a few shapes, and
// the engine's cost on real music depends on which (the shapes below were measured on public
// songs; see bench/README):
enum class TickWait {
    // MOV Y,$FD and BEQ back to it until timer 0 has counted.
    CounterNotZero,
    // A count of ticks in A, each waited for with BBC0 $FD back to itself (the read clears the
    // counter, so bit 0 is set on the first read after a tick), then DEC A and BNE: the shape
    // of a homebrew driver that paces its rows by counting timer ticks.
    CounterBitTest,
    // No wait at all: a main loop that adds timer 0's counter into a count in RAM, compares it
    // with the tick's length there, and between ticks reads back all eight voices' GAIN through
    // $F2/$F3: the shape of a MIDI-style driver that is always busy.
    CountsAddedUp,
    // The same work in two subroutines that a main loop closed by JMP calls in turn, the
    // layout of that driver itself: the two calls push different return addresses, so every
    // round changes a byte of the stack and puts it back.
    CountsAddedUpInCalls,
    // No wait either: a main loop that checks the input ports for a message (ASL $F4 and
    // BCS, CMP of port 1 with its last value in RAM and BNE), writes an output port, reads
    // ENDX, and reads timer 0's counter with MOV A,$FD, going round again while it is 0: the
    // shape of a tracker driver that answers the main processor between ticks.
    PortsPolled,
};

// How the first of the four instruments ends: looping like the others, or played once, with
// its directory entry's loop address at $FFFF, as the MIDI-style driver lays out its one-shot
// samples. A voice that reaches the end of such a sample reads on from $FFFF round to the
// bottom of RAM, so the DSP may read any byte there. With the byte at $FFFF a header that ends
// its block and loops (that driver's songs hold $FF there; here range 0, to stay quiet), such
// a voice stays on that block, $FFFF to $0007, for good.
enum class FirstInstrument { Loops, PlaysOnceLoopAtFFFF, PlaysOnceThenHeldAtFFFF };

// The SPC file for `seed`; the same seed gives the same bytes on every machine, and the same
// notes whatever the wait.
std::vector<std::uint8_t> makeMusicSpc(std::uint32_t seed, TickWait wait = TickWait::CounterNotZero,
                                       FirstInstrument first = FirstInstrument::Loops);

}  // namespace corvalen::spcplay::fixtures
