// Loops that only wait (a branch to itself, a poll of a timer counter, a run of NOPs) are taken
// many rounds at once when the CPU runs for long. Each case runs the same program two ways, one
// instruction per call, which leaves no room to skip anything, and in one long call, and
// compares everything the program and a song could see afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "smp_test_support.hpp"

namespace corvalen::spcplay::apu {
namespace {

using testing::kProgramStart;
using testing::Machine;
using testing::RamBytes;

struct WaitCase {
    std::string name;
    std::vector<std::uint8_t> code;  // at $0200, which is the loop's start
    RamBytes ram;                    // CONTROL and targets among them
    std::uint8_t psw;
    // Where the CPU's writes need no catching up: by default all below the program (the
    // stack changes under the calls).
    DspWriteBound bound = {.below = kProgramStart, .until = UINT64_MAX};
};

// Timers: all three running, with targets whose counts fall at odd places in the rounds.
const RamBytes kTimers = {{0xF1, 0x07}, {0xFA, 3}, {0xFB, 1}, {0xFC, 5}};
// Timers 0 and 2 counting every 896 and 656 cycles: a main loop's rounds run alike many times
// between counts.
const RamBytes kSlowTimers = {{0xF1, 0x05}, {0xFA, 7}, {0xFC, 41}};

constexpr std::uint8_t kMovA = 0xE4, kMovX = 0xF8, kMovY = 0xEB, kBeq = 0xF0, kBne = 0xD0,
                       kIncDp = 0xAB, kBra = 0x2F, kNop = 0x00, kJmp = 0x5F;
constexpr std::uint8_t kMovAAbs = 0xE5, kMovXAbs = 0xE9, kMovYAbs = 0xEC;
constexpr std::uint8_t kBbc0 = 0x13, kBbc1 = 0x33, kBbs0 = 0x03, kBbs7 = 0xE3;

// wait: MOV reg,counter; B.. wait; INC $10; BRA wait. $10 counts the counts seen.
std::vector<std::uint8_t> waitOn(std::uint8_t load, std::uint8_t counter,
                                 std::uint8_t branch = kBeq) {
    return {load, counter, branch, 0xFC, kIncDp, 0x10, kBra, 0xF8};
}

// The same loop with the counter named by a 16-bit address: MOV reg,!address.
std::vector<std::uint8_t> waitOnAbsolute(std::uint8_t load, std::uint16_t address) {
    return {load,
            static_cast<std::uint8_t>(address),
            static_cast<std::uint8_t>(address >> 8),
            kBeq,
            0xFB,
            kIncDp,
            0x10,
            kBra,
            0xF7};
}

// wait: BBC/BBS counter.bit,wait; INC $10; BRA wait (`opcode` names the bit and the sense).
std::vector<std::uint8_t> bitWaitOn(std::uint8_t opcode, std::uint8_t address) {
    return {opcode, address, 0xFD, kIncDp, 0x10, kBra, 0xF9};
}

// A main loop as sound drivers write it, each round two calls and a jump back:
//   start: CALL fast; BNE out; CALL poll; BNE out; JMP start
//   fast:  MOV A,$FF; RET                                       (timer 2)
//   poll:  MOV $F2,#$07; MOV Y,$F3; MOV $F5,Y; MOV A,$FD; RET   (a DSP register, a port, timer 0)
// then `out` right after. The two calls leave different return addresses on the stack in turn.
const std::vector<std::uint8_t> kMainLoop = {0x3F, 0x0D, 0x02, kBne, 0x15,  0x3F,  0x10, 0x02, kBne,
                                             0x10, kJmp, 0x00, 0x02, kMovA, 0xFF,  0x6F, 0x8F, 0x07,
                                             0xF2, 0xEB, 0xF3, 0xCB, 0xF5,  kMovA, 0xFD, 0x6F};

// `count` NOPs, then INC $10 and JMP back to the start.
std::vector<std::uint8_t> nopRun(std::size_t count) {
    std::vector<std::uint8_t> code(count, kNop);
    code.insert(code.end(), {kIncDp, 0x10, kJmp, kProgramStart & 0xFF, kProgramStart >> 8});
    return code;
}

// Runs to cycle `cycles` after the start and on to the next time the PC stands at the start.
void runToLoopStart(Machine& m, std::uint64_t cycles, bool stepwise) {
    const std::uint64_t end = m.startCycle + cycles;
    if (!stepwise) m.smp.run(end);
    // Bounded, so that a program led astray fails the comparisons instead of running forever.
    while ((m.smp.cycle() < end || m.smp.registers().pc != kProgramStart) &&
           m.smp.cycle() < end + 100000) {
        m.smp.run(m.smp.cycle() + 1);
    }
}

TEST(SmpWaitLoops, LongRunsLeaveWhatRunningEveryRoundLeaves) {
    const WaitCase cases[] = {
        {"BRA to itself", {kBra, 0xFE}, {}, 0x00},
        {"MOV A,$FD from timer 0", waitOn(kMovA, 0xFD), kTimers, 0},
        {"MOV X,$FE from timer 1", waitOn(kMovX, 0xFE), kTimers, 0},
        {"MOV Y,$FF from timer 2", waitOn(kMovY, 0xFF), kTimers, 0},
        {"timer 2 with target 0 (256)", waitOn(kMovY, 0xFF), {{0xF1, 0x04}, {0xFC, 0}}, 0},
        {"a stopped timer is waited for forever",
         waitOn(kMovA, 0xFE),
         {{0xF1, 0x05}, {0xFB, 1}},
         0},
        {"direct page 1: the loop reads RAM $01FD, not the timer", waitOn(kMovA, 0xFD), kTimers,
         0x20},
        {"a loop on BNE is not a wait for a count", waitOn(kMovA, 0xFD, kBne), kTimers, 0},
        {"MOV A,!$00FD from timer 0", waitOnAbsolute(kMovAAbs, 0x00FD), kTimers, 0},
        {"MOV X,!$00FE from timer 1", waitOnAbsolute(kMovXAbs, 0x00FE), kTimers, 0},
        {"MOV Y,!$00FF from timer 2", waitOnAbsolute(kMovYAbs, 0x00FF), kTimers, 0},
        {"direct page 1: MOV Y,!$00FD still reads the timer", waitOnAbsolute(kMovYAbs, 0x00FD),
         kTimers, 0x20},
        {"MOV Y,!$01FD reads RAM, not the timer", waitOnAbsolute(kMovYAbs, 0x01FD), kTimers, 0},
        {"a run of NOPs, as in cleared RAM", nopRun(301), kTimers, 0},
        {"BBC $FD.0 to itself waits for timer 0", bitWaitOn(kBbc0, 0xFD), kTimers, 0},
        {"BBC $FF.0 to itself waits for timer 2", bitWaitOn(kBbc0, 0xFF), kTimers, 0},
        {"BBC $FE.1: a count reads 1, so it waits on", bitWaitOn(kBbc1, 0xFE), kTimers, 0},
        {"BBS $FD.0 on a counter falls through", bitWaitOn(kBbs0, 0xFD), kTimers, 0},
        {"BBC on a stopped timer waits forever", bitWaitOn(kBbc0, 0xFE), {{0xF1, 0x05}}, 0},
        {"direct page 1: BBC $01FD.0 reads RAM", bitWaitOn(kBbc0, 0xFD), kTimers, 0x20},
        {"BBS $30.7 on RAM that holds it", bitWaitOn(kBbs7, 0x30), {{0x30, 0x80}}, 0},
        {"BBC $F5.0 on an input port", bitWaitOn(kBbc0, 0xF5), {{0xF5, 0x02}}, 0},
        {"BBC $F3.0 on a DSP register", bitWaitOn(kBbc0, 0xF3), {{0xF2, 0x7C}}, 0},
        {"a main loop of two calls polling two timers", kMainLoop, kTimers, 0},
        {"a JMP to itself", {kJmp, 0x00, 0x02}, kTimers, 0},
        {"a round that changes RAM each time", {kIncDp, 0x20, kJmp, 0x00, 0x02}, kTimers, 0},
        {"a round that writes a DSP register",
         {0x8F, 0x07, 0xF2, 0x8F, 0x00, 0xF3, kJmp, 0x00, 0x02},
         kTimers,
         0},
    };
    // Exits of every length modulo the round (7 cycles, or 8 for the absolute form), so that
    // some count falls on a round's very read: it must be seen there, not one round later. On
    // the way out the program adds timer 2's counter (a count every 16 cycles) into $11, which
    // shows when it left.
    std::vector<WaitCase> all(std::begin(cases), std::end(cases));
    const std::vector<std::uint8_t> exit = {kIncDp, 0x10, kMovA, 0xFF, 0x60,
                                            0x84,   0x11, 0xC4,  0x11};
    struct ExitForm {
        const char* name;
        std::vector<std::uint8_t> loop;
        std::uint8_t round;
        RamBytes timers;
        DspWriteBound bound = WaitCase{}.bound;
    };
    const RamBytes fastTimers = {{0xF1, 0x05}, {0xFA, 1}, {0xFC, 1}};
    const ExitForm forms[] = {
        {"MOV A,$FD", {kMovA, 0xFD, kBeq, 0xFC}, 7, fastTimers},
        {"MOV A,!$00FD", {kMovAAbs, 0xFD, 0x00, kBeq, 0xFB}, 8, fastTimers},
        {"BBC $FD.0", {kBbc0, 0xFD, 0xFD}, 7, fastTimers},
        {"MOV A,$FD; BNE out; JMP", {kMovA, 0xFD, kBne, 0x03, kJmp, 0x00, 0x02}, 8, fastTimers},
        // Timer 2 counts every 656 cycles, timer 0 every 896: 51-cycle rounds see them at
        // every place in the round over the exits' lengths.
        {"the main loop", kMainLoop, 51, kSlowTimers},
        // The calls push their return addresses to $01EE/$01EF, the low byte changing; the
        // I/O registers lie below the bound's floor.
        {"the main loop, its stack in the bound's gap",
         kMainLoop,
         51,
         kSlowTimers,
         {.below = 0x0100, .until = UINT64_MAX, .gapStart = 0x01E0, .gapEnd = 0x0200}},
        {"the main loop, a byte of its stack just before the gap",
         kMainLoop,
         51,
         kSlowTimers,
         {.below = 0x0100, .until = UINT64_MAX, .gapStart = 0x01EF, .gapEnd = 0x0200}},
        {"the main loop, its stack in a gap that holds to a clock",
         kMainLoop,
         51,
         kSlowTimers,
         {.below = 0x0100, .until = 20011, .gapStart = 0x01E0, .gapEnd = 0x0200}},
    };
    for (const ExitForm& form : forms) {
        for (std::uint8_t nops = 0; nops < form.round; ++nops) {
            WaitCase c = {
                std::string(form.name) + ", then " + std::to_string(nops) + " NOPs on the way out",
                form.loop, form.timers, 0, form.bound};
            c.code.insert(c.code.end(), exit.begin(), exit.end());
            c.code.insert(c.code.end(), nops, kNop);
            const auto back = static_cast<std::uint8_t>(-static_cast<int>(c.code.size() + 2));
            c.code.insert(c.code.end(), {kBra, back});
            all.push_back(c);
        }
    }
    for (const WaitCase& c : all) {
        SCOPED_TRACE(c.name);
        // A, X and Y start nonzero with N set: the first round must clear them as a read of 0
        // does.
        const SmpRegisters start = {
            .a = 0x81, .x = 0x82, .y = 0x83, .psw = static_cast<std::uint8_t>(0x80 | c.psw)};
        for (const std::uint64_t cycles : {1u, 6u, 1000u, 40000u}) {
            SCOPED_TRACE(cycles);
            auto stepwise = std::make_unique<Machine>();
            auto whole = std::make_unique<Machine>();
            RamBytes ram = c.ram;
            for (std::size_t i = 0; i < c.code.size(); ++i) {
                ram.push_back({static_cast<std::uint16_t>(kProgramStart + i), c.code[i]});
            }
            for (Machine* m : {stepwise.get(), whole.get()}) {
                m->dsp.bound = c.bound;
                m->start({}, start, ram);
            }
            runToLoopStart(*stepwise, cycles, true);
            runToLoopStart(*whole, cycles, false);
            EXPECT_EQ(whole->smp.cycle(), stepwise->smp.cycle());
            EXPECT_EQ(whole->smp.registers(), stepwise->smp.registers());
            EXPECT_TRUE(whole->ram == stepwise->ram);
            // A round taken at once whose writes the DSP had to see first would leave some
            // of them out.
            EXPECT_EQ(whole->dsp.catchUps, stepwise->dsp.catchUps);
            // The timers as they stand then: the loop gives way to reads of all three counters.
            for (Machine* m : {stepwise.get(), whole.get()}) {
                const std::uint8_t reads[] = {0xE4, 0xFD, 0xF8, 0xFE, 0xEB, 0xFF, testing::kStop};
                std::copy(std::begin(reads), std::end(reads), m->ram.begin() + kProgramStart);
                EXPECT_GE(m->runToStop(1000000), 0);
            }
            EXPECT_EQ(whole->smp.cycle(), stepwise->smp.cycle());
            EXPECT_EQ(whole->smp.registers(), stepwise->smp.registers());
        }
    }
}

}  // namespace
}  // namespace corvalen::spcplay::apu
