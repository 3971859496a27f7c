// Code next to what plain RAM is not: operand bytes that lie in the I/O registers, the boot ROM
// or the RAM the DSP may still write are read through them like any other access, also when the
// instruction's own opcode lies in plain RAM, and also when an access earlier in the same
// instruction moved the DSP's write window or mapped the ROM.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "smp_test_support.hpp"

namespace corvalen::spcplay::apu {
namespace {

using testing::Machine;
using testing::RamBytes;

// A DSP whose write window jumps elsewhere whenever it catches up, as the real one's moves on
// with the voices and the echo.
class MovingWindowDsp : public testing::RecordingDsp {
  public:
    void catchUp(std::uint64_t cycle) override {
        RecordingDsp::catchUp(cycle);
        window = next;
    }
    DspWriteWindow next;
};

struct MachineWithMovingWindow {
    ApuRam ram{};
    MovingWindowDsp dsp;
    Smp smp{ram, dsp};
};

// Runs `cycles` from `pc`, either one instruction a call or all in one call.
void runFrom(Smp& smp, std::uint16_t pc, std::uint64_t cycles, bool atOnce) {
    smp.loadState({.pc = pc, .sp = 0xEF});
    const std::uint64_t end = smp.cycle() + cycles;
    if (atOnce) {
        smp.run(end);
        return;
    }
    while (smp.cycle() < end) smp.run(smp.cycle() + 1);
}

TEST(SmpCodeFetch, OperandBytesBeyondPlainRamAreReadThroughWhatHoldsThem) {
    struct Case {
        std::string name;
        RamBytes bytes;  // code and data; $F1 is CONTROL (bit 7 maps the boot ROM)
        std::uint16_t pc;
        std::uint64_t cycles;
        std::uint8_t a;  // A afterwards
    };
    const std::vector<Case> cases = {
        // NOP, NOP, MOV A,#imm with its operand at $FFC0: the ROM's first byte.
        {"immediate in the boot ROM",
         {{0xF1, 0x80}, {0xFFBD, 0x00}, {0xFFBE, 0x00}, {0xFFBF, 0xE8}, {0xFFC0, 0x55}},
         0xFFBD,
         6,
         kSmpBootRom[0]},
        // The same with the ROM unmapped: the RAM beneath.
        {"immediate under the unmapped boot ROM",
         {{0xFFBD, 0x00}, {0xFFBE, 0x00}, {0xFFBF, 0xE8}, {0xFFC0, 0x55}},
         0xFFBD,
         6,
         0x55},
        // NOP, NOP, MOV A,#imm with its operand at $F0, TEST, which reads 0.
        {"immediate in the I/O registers",
         {{0xF0, 0x0A}, {0xED, 0x00}, {0xEE, 0x00}, {0xEF, 0xE8}},
         0xED,
         6,
         0x00},
        // MOV A,!abs at $FFBE, its high byte at $FFC0 ($CD in the ROM): reads $CD34.
        {"address half in the boot ROM",
         {{0xF1, 0x80},
          {0xFFBE, 0xE5},
          {0xFFBF, 0x34},
          {0xFFC0, 0x12},
          {0x1234, 0x11},
          {0xCD34, 0x22}},
         0xFFBE,
         4,
         0x22},
    };
    for (const bool atOnce : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (atOnce ? ", in one run" : ", one instruction a run"));
            auto machine = std::make_unique<Machine>();
            for (const auto& [at, value] : c.bytes) machine->ram[at] = value;
            runFrom(machine->smp, c.pc, c.cycles, atOnce);
            EXPECT_EQ(machine->smp.registers().a, c.a);
        }
    }
}

TEST(SmpCodeFetch, CodeInTheDspWindowMakesTheDspCatchUp) {
    // NOP, then MOV A,#$42 at $0300: the NOP is fetched on the run's first cycle, the MOV's
    // opcode on the third, its operand on the fourth.
    const RamBytes nopThenLoad = {{0x0300, 0x00}, {0x0301, 0xE8}, {0x0302, 0x42}};
    // BRA back to MOV A,#$42 at $02FE: its opcode is fetched on the fifth cycle.
    const RamBytes branchBack = {{0x0300, 0x2F}, {0x0301, 0xFC}, {0x02FE, 0xE8}, {0x02FF, 0x42}};
    struct Case {
        const char* name;
        DspWriteWindow window;
        RamBytes code;
        std::uint64_t cycles;
        std::uint64_t catchUp;  // the first the DSP is asked for, in cycles from the start
    };
    const Case cases[] = {
        {"the operand", {0x0302, 1}, nopThenLoad, 4, 4},
        {"the opcode", {0x0301, 1}, nopThenLoad, 4, 3},
        {"the NOP, the window wrapping round the top of RAM", {0xFFF0, 0x311}, nopThenLoad, 4, 1},
        {"code branched back to, the window wrapping round", {0xFFF0, 0x310}, branchBack, 6, 5},
    };
    for (const bool atOnce : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (atOnce ? ", in one run" : ", one instruction a run"));
            auto machine = std::make_unique<Machine>();
            machine->dsp.window = c.window;
            for (const auto& [at, value] : c.code) machine->ram[at] = value;
            const std::uint64_t start = machine->smp.cycle();
            runFrom(machine->smp, 0x0300, c.cycles, atOnce);
            EXPECT_EQ(machine->smp.registers().a, 0x42);
            ASSERT_FALSE(machine->dsp.catchUps.empty());
            EXPECT_EQ(machine->dsp.catchUps.front(), start + c.catchUp);
        }
    }
}

TEST(SmpCodeFetch, AnAccessThatMovesTheWindowOrMapsTheRomCountsForTheOperandsAfterIt) {
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "in one run" : "one instruction a run");
        {
            // MOV $20,$10: the read of $10 (in the window) makes the DSP catch up, and its
            // window moves onto the instruction's last byte, fetched next. (The write after it
            // makes the DSP catch up too: this DSP lets no write by.)
            auto machine = std::make_unique<MachineWithMovingWindow>();
            machine->dsp.window = {0x0010, 1};
            machine->dsp.next = {0x0302, 1};
            machine->ram[0x0300] = 0xFA;
            machine->ram[0x0301] = 0x10;
            machine->ram[0x0302] = 0x20;
            machine->ram[0x0010] = 0x77;
            const std::uint64_t start = machine->smp.cycle();
            runFrom(machine->smp, 0x0300, 5, atOnce);
            EXPECT_EQ(machine->ram[0x20], 0x77);
            EXPECT_EQ(machine->dsp.catchUps,
                      (std::vector<std::uint64_t>{start + 3, start + 4, start + 5}));
        }
        {
            // DBNZ $F1,rel at $FFBE: CONTROL reads 0, so $FF is written, which maps the ROM
            // before the offset is fetched from $FFC0: $CD (-51) from the ROM, not 5 from the RAM.
            auto machine = std::make_unique<Machine>();
            machine->ram[0xFFBE] = 0x6E;
            machine->ram[0xFFBF] = 0xF1;
            machine->ram[0xFFC0] = 0x05;
            runFrom(machine->smp, 0xFFBE, 6, atOnce);
            EXPECT_EQ(machine->smp.registers().pc, 0xFFC1 - 51);
        }
    }
}

}  // namespace
}  // namespace corvalen::spcplay::apu
