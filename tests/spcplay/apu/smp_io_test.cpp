// The sound unit CPU's I/O registers at $F0-$FF, its timers, its boot ROM and the loading of a
// saved state, seen by small programs as a song's code sees them.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "smp_test_support.hpp"

namespace corvalen::spcplay::apu {
namespace {

using testing::Machine;
using testing::RamBytes;
using testing::RecordingDsp;

// Timers: the program waits m times 128 cycles, then reads one counter twice. Each turn of the
// outer loop is MOV Y,#20 (2) + DBNZ (19 * 6 + 4) + NOP (2) + DEC X (2) + BNE (4) = 128 cycles,
// the last one 2 less, after the 2 of MOV X: so the first read comes at cycle 128m + 2, when the
// 8 kHz clock has ticked m + 1 times and the 64 kHz clock 8m + 1 times, as both tick on the cycle
// the saved state resumes at. The second read, 3 cycles on, sees no further tick.
struct TimerCase {
    const char* name;
    std::uint8_t control;
    std::array<std::uint8_t, 3> targets;
    std::array<std::uint8_t, 3> savedCounters;
    int timer;
    std::uint8_t turns;
    std::uint8_t firstRead;
};

TEST(SmpTimers, CountAtTheirRatesAndClearOnRead) {
    const TimerCase cases[] = {
        {"timer 0, 8 kHz, target 1: a count every 128 cycles", 0x01, {1, 0, 0}, {}, 0, 10, 11},
        {"timer 0, target 3, from a saved counter of 5",
         0x01,
         {3, 0, 0},
         {0xF5, 0, 0},
         0,
         10,
         5 + 3},
        {"timer 1, target 255", 0x02, {0, 255, 0}, {}, 1, 255, 1},
        {"timer 2, 64 kHz, target 1: the 4-bit counter wraps", 0x04, {0, 0, 1}, {}, 2, 3, 25 % 16},
        {"timer 2, target 0 means 256", 0x04, {0, 0, 0}, {}, 2, 33, 1},
        {"a stopped timer keeps its saved counter's low nibble",
         0x05,
         {1, 1, 1},
         {0, 0x37, 0},
         1,
         2,
         7},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto machine = std::make_unique<Machine>();
        const auto counter = static_cast<std::uint8_t>(smp_io::kTimerCounter0 + c.timer);
        RamBytes ram = {{smp_io::kControl, c.control}};
        for (int i = 0; i < 3; ++i) {
            ram.push_back({static_cast<std::uint16_t>(smp_io::kTimerTarget0 + i), c.targets[i]});
            ram.push_back(
                {static_cast<std::uint16_t>(smp_io::kTimerCounter0 + i), c.savedCounters[i]});
        }
        machine->start({0xCD, c.turns, 0x8D, 20, 0xFE, 0xFE, 0x00, 0x1D, 0xD0, 0xF8,  // wait
                        0xE4, counter, 0xF8, counter},  // MOV A,counter; MOV X,counter
                       {}, ram);
        EXPECT_EQ(machine->runToStop(), 128 * c.turns + 6);
        EXPECT_EQ(machine->smp.registers().a, c.firstRead);
        EXPECT_EQ(machine->smp.registers().x, 0);
    }
}

TEST(SmpTimers, StartingAStoppedTimerClearsItsCounter) {
    // MOV $F1,#$01; MOV A,$FD, long before the first tick at cycle 128.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        auto machine = std::make_unique<Machine>();
        machine->start({0x8F, 0x01, 0xF1, 0xE4, 0xFD}, {},
                       {{smp_io::kControl, running ? 0x01 : 0x00},
                        {smp_io::kTimerTarget0, 0x10},
                        {smp_io::kTimerCounter0, 9}});
        machine->runToStop();
        EXPECT_EQ(machine->smp.registers().a, running ? 9 : 0);
    }
}

TEST(SmpTimers, StoresReadTheirTargetFirstExceptMovDpDp) {
    // MOV $FD,A reads $FD before writing it, and the read clears the counter; MOV $FD,$10
    // writes without reading.
    const struct {
        const char* name;
        std::initializer_list<std::uint8_t> code;
        std::uint8_t counter;
    } cases[] = {
        {"MOV dp,A", {0xC4, 0xFD, 0xE4, 0xFD}, 0},
        {"MOV dp,dp", {0xFA, 0x10, 0xFD, 0xE4, 0xFD}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto machine = std::make_unique<Machine>();
        machine->start(c.code, {}, {{smp_io::kTimerCounter0, 5}});
        machine->runToStop();
        EXPECT_EQ(machine->smp.registers().a, c.counter);
    }
}

TEST(SmpTimers, ATargetLoweredBelowTheDividerWaitsForItToWrap) {
    // Timer 2 with target 10 counts 8 ticks in the first 128 cycles; the target then drops to
    // 3. The divider only meets 3 again after passing 255, so 8 more ticks move nothing.
    auto machine = std::make_unique<Machine>();
    machine->start({0xCD, 1,    0x8D, 20, 0xFE, 0xFE, 0x00, 0x1D, 0xD0, 0xF8,  // 128 cycles
                    0x8F, 0x03, 0xFC,                                          // MOV $FC,#3
                    0xCD, 1,    0x8D, 20, 0xFE, 0xFE, 0x00, 0x1D, 0xD0, 0xF8,  // 128 cycles
                    0xE4, 0xFF},
                   {}, {{smp_io::kControl, 0x04}, {smp_io::kTimerTarget0 + 2, 10}});
    machine->runToStop();
    EXPECT_EQ(machine->smp.registers().a, 0);
}

TEST(SmpIo, PortsCarryValuesEachWay) {
    auto machine = std::make_unique<Machine>();
    // MOV $F4,#$AA; MOV A,$F4; MOV X,$F7
    machine->start({0x8F, 0xAA, 0xF4, 0xE4, 0xF4, 0xF8, 0xF7});
    for (int i = 0; i < 4; ++i) {
        machine->smp.setInputPort(i, static_cast<std::uint8_t>(0x10 + i));
    }
    machine->runToStop();
    EXPECT_EQ(machine->smp.registers().a, 0x10);  // the input, not what was written
    EXPECT_EQ(machine->smp.registers().x, 0x13);
    EXPECT_EQ(machine->smp.outputPort(0), 0xAA);
    EXPECT_EQ(machine->smp.outputPort(1), 0x00);
    EXPECT_EQ(machine->ram[0xF4], 0xAA);
}

TEST(SmpIo, ControlClearsTheInputPortsInPairs) {
    auto machine = std::make_unique<Machine>();
    // MOV $F1,#$10; MOV A,$F5; MOV X,$F6; MOV $F1,#$20; MOV Y,$F7
    machine->start({0x8F, 0x10, 0xF1, 0xE4, 0xF5, 0xF8, 0xF6, 0x8F, 0x20, 0xF1, 0xEB, 0xF7});
    for (int i = 0; i < 4; ++i) {
        machine->smp.setInputPort(i, static_cast<std::uint8_t>(0x11 * (i + 1)));
    }
    machine->runToStop();
    EXPECT_EQ(machine->smp.registers().a, 0x00);
    EXPECT_EQ(machine->smp.registers().x, 0x33);
    EXPECT_EQ(machine->smp.registers().y, 0x00);
}

TEST(SmpIo, ControlMapsTheBootRomForReadsOnly) {
    // Stepped one instruction a call, and in one call, where the run loop must see at once
    // what each CONTROL write did to the mapping.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "in one run" : "one instruction a run");
        auto machine = std::make_unique<Machine>();
        machine->start({0x8F, 0x80, 0xF1,   // MOV $F1,#$80: ROM in
                        0xE5, 0xC0, 0xFF,   // MOV A,!$FFC0
                        0xCC, 0xC1, 0xFF,   // MOV !$FFC1,Y: to the RAM beneath
                        0x8F, 0x00, 0xF1,   // MOV $F1,#$00: ROM out
                        0xE9, 0xC0, 0xFF,   // MOV X,!$FFC0
                        0xEC, 0xC1, 0xFF},  // MOV Y,!$FFC1
                       {.y = 0x66}, {{0xFFC0, 0x55}});
        if (atOnce) {
            EXPECT_TRUE(machine->runAtOnce());
        } else {
            machine->runToStop();
        }
        EXPECT_EQ(machine->smp.registers().a, kSmpBootRom[0]);
        EXPECT_EQ(machine->smp.registers().x, 0x55);
        EXPECT_EQ(machine->smp.registers().y, 0x66);
    }
}

TEST(SmpIo, WriteOnlyRegistersReadZeroAndTheRamBeneathKeepsTheWrites) {
    auto machine = std::make_unique<Machine>();
    machine->start({0x8F, 0x22, 0xFA,  // timer 0 target
                    0x8F, 0x0A, 0xF0,  // TEST
                    0x8F, 0x40, 0xF1,  // CONTROL, an unused bit
                    0x8F, 0x12, 0xF8,  // the spare registers keep what they get
                    0xE4, 0xFA, 0xF8, 0xF0, 0xEB, 0xF1, 0xC4, 0x10, 0xE4, 0xF8});
    machine->runToStop();
    EXPECT_EQ(machine->ram[0x10], 0x00);  // A from $FA
    EXPECT_EQ(machine->smp.registers().x, 0x00);
    EXPECT_EQ(machine->smp.registers().y, 0x00);
    EXPECT_EQ(machine->smp.registers().a, 0x12);
    EXPECT_EQ(machine->ram[0xFA], 0x22);
    EXPECT_EQ(machine->ram[0xF0], 0x0A);
    EXPECT_EQ(machine->ram[0xF1], 0x40);
}

TEST(SmpIo, DspRegistersAreReachedAtTheCycleOfEachAccess) {
    auto machine = std::make_unique<Machine>();
    // The DSP is reached at the end of the access's cycle: the clock it names has passed. A
    // store's read of its target, whose value the processor throws away, does not reach it: a
    // register read tells what the register holds and changes nothing.
    machine->start({0x8F, 0x4C, 0xF2,  // cycles 0-4: the address, no DSP access
                    0x8F, 0x01, 0xF3,  // 5-9: the store's write in 9
                    0xE4, 0xF3,        // 10-12: read in 12
                    0xC4, 0xF3,        // 13-16: write in 16
                    0xE4, 0xF2});      // the address reads back
    machine->runToStop();
    using Access = RecordingDsp::Access;
    const std::vector<Access> expected = {
        {true, 0x4C, 0x01, 10}, {false, 0x4C, 0x01, 13}, {true, 0x4C, 0x01, 17}};
    EXPECT_EQ(machine->dsp.accesses, expected);
    EXPECT_EQ(machine->smp.registers().a, 0x4C);
}

TEST(SmpIo, EveryRamWriteFirstLetsTheDspCatchUpToTheEndOfItsCycle) {
    // The DSP reads samples and echo data from the same RAM, so it must have run every clock
    // before a CPU write when the byte changes. Reads and internal cycles ask nothing.
    auto machine = std::make_unique<Machine>();
    machine->start({0x8F, 0x55, 0x10,  // cycles 0-4: MOV $10,#$55, its write in 4
                    0xE4, 0x10,        // 5-7: MOV A,$10, a read
                    0xC5, 0x00, 0x30,  // 8-12: MOV !$3000,A, its write in 12
                    0x2D});            // 13-16: PUSH A, its write in 15
    machine->runToStop();
    EXPECT_EQ(machine->dsp.catchUps, (std::vector<std::uint64_t>{5, 13, 16}));
    EXPECT_EQ(machine->ram[0x3000], 0x55);
    EXPECT_EQ(machine->ram[0x01EF], 0x55);
}

// The outside world's side of the boot ROM's protocol, one step at a time.
bool runUntil(Smp& smp, auto done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        smp.run(smp.cycle() + kSmpCyclesPerSample);
    }
    return done();
}

TEST(SmpBootRom, ClearsTheDirectPageAndAnnouncesItself) {
    auto machine = std::make_unique<Machine>();
    machine->ram.fill(0x77);
    Smp& smp = machine->smp;
    smp.reset();
    EXPECT_EQ(smp.registers().pc, 0xFFC0);
    ASSERT_TRUE(runUntil(smp, [&] { return smp.outputPort(1) == 0xBB; }));
    EXPECT_EQ(smp.outputPort(0), 0xAA);
    EXPECT_EQ(machine->ram[0x00], 0x77);
    for (int address = 0x01; address <= 0xEF; ++address) {
        ASSERT_EQ(machine->ram[address], 0x00) << address;
    }
    EXPECT_EQ(machine->ram[0x100], 0x77);
    EXPECT_EQ(smp.registers().sp, 0xEF);
}

TEST(SmpBootRom, LoadsAProgramThroughThePortsAndStartsIt) {
    auto machine = std::make_unique<Machine>();
    Smp& smp = machine->smp;
    smp.reset();
    ASSERT_TRUE(runUntil(smp, [&] { return smp.outputPort(1) == 0xBB; }));

    const std::uint8_t program[] = {0x8F, 0x5A, 0xF5, testing::kStop};  // MOV $F5,#$5A; STOP
    smp.setInputPort(2, 0x00);                                          // to $0300
    smp.setInputPort(3, 0x03);
    smp.setInputPort(1, 0x01);  // a block follows
    smp.setInputPort(0, 0xCC);
    ASSERT_TRUE(runUntil(smp, [&] { return smp.outputPort(0) == 0xCC; }));
    for (std::uint8_t i = 0; i < sizeof program; ++i) {
        smp.setInputPort(1, program[i]);
        smp.setInputPort(0, i);
        ASSERT_TRUE(runUntil(smp, [&] { return smp.outputPort(0) == i; })) << int{i};
    }
    const auto kick = static_cast<std::uint8_t>((sizeof program + 2) | 1);
    smp.setInputPort(1, 0x00);  // start at $0300
    smp.setInputPort(0, kick);
    ASSERT_TRUE(runUntil(smp, [&] { return smp.halted(); }));

    EXPECT_EQ(smp.outputPort(0), kick);
    EXPECT_EQ(smp.outputPort(1), 0x5A);
    for (std::size_t i = 0; i < sizeof program; ++i) {
        EXPECT_EQ(machine->ram[0x0300 + i], program[i]);
    }
    const SmpRegisters registers = smp.registers();
    EXPECT_EQ(registers.pc, 0x0304);
    EXPECT_EQ(registers.a, 0);
    EXPECT_EQ(registers.x, 0);
    EXPECT_EQ(registers.y, 0);
    EXPECT_EQ(registers.sp, 0xEF);
    EXPECT_EQ(registers.psw, psw::kZero);
}

TEST(SmpLoadState, RebuildsTheIoRegistersFromRam) {
    auto machine = std::make_unique<Machine>();
    machine->dsp.registers[0x6C] = 0xE0;
    const RamBytes saved = {
        {smp_io::kControl, 0x81},  // timer 0 on, ROM in
        {smp_io::kDspAddress, 0x6C},
        {0xF4, 0x01},
        {0xF5, 0x02},
        {0xF6, 0x03},
        {0xF7, 0x04},
        {0xFA, 0x10},
        {0xFB, 0x00},
        {0xFC, 0x05},
        {0xFD, 0x3A},
        {0xFE, 0x07},
        {0xFF, 0xF1},
        {0xFFC0, 0x99},
    };
    // Each register read is stored at $10 onwards; 71 cycles in all, before timer 0's first
    // tick and with only 2 of the 5 ticks timer 2 needs.
    machine->start(
        {0xE5, 0xC0, 0xFF, 0xC4, 0x10, 0xE4, 0xF4, 0xC4, 0x11, 0xE4, 0xF7, 0xC4, 0x12, 0xE4,
         0xFD, 0xC4, 0x13, 0xE4, 0xFE, 0xC4, 0x14, 0xE4, 0xFF, 0xC4, 0x15, 0xE4, 0xF2, 0xC4,
         0x16, 0xE4, 0xF1, 0xC4, 0x17, 0xE4, 0xFA, 0xC4, 0x18, 0xE4, 0xF3, 0xC4, 0x19},
        {.a = 0x12, .x = 0x34, .y = 0x56, .sp = 0xCF, .psw = 0xC3}, saved);
    EXPECT_EQ(
        machine->smp.registers(),
        (SmpRegisters{.pc = 0x0200, .a = 0x12, .x = 0x34, .y = 0x56, .sp = 0xCF, .psw = 0xC3}));
    EXPECT_EQ(machine->runToStop(), 71);
    const std::uint8_t expected[] = {
        kSmpBootRom[0],              // $FFC0 reads the ROM
        0x01,           0x04,        // input ports 0 and 3 from the RAM
        0x0A,           0x07, 0x01,  // counters: the low nibbles
        0x6C,                        // DSP address
        0x00,           0x00,        // CONTROL and a target read 0
        0xE0,                        // the DSP register at the saved address
    };
    for (std::size_t i = 0; i < sizeof expected; ++i) {
        EXPECT_EQ(machine->ram[0x10 + i], expected[i]) << "read " << i;
    }
}

}  // namespace
}  // namespace corvalen::spcplay::apu
