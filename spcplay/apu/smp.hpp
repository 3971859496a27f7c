#pragma once

// The sound unit's CPU (S-SMP): an 8-bit processor at 1.024 MHz with its I/O registers at
// $F0-$FF, three timers and a 64-byte boot ROM.
//
// Every bus cycle of an instruction (opcode and operand fetches, data reads and writes, and
// the internal cycles) advances the cycle counter by one, in the order the processor performs
// them. So an I/O access knows its own cycle: the DSP is told the very cycle of a $F3 access,
// and a timer read sees the ticks up to that cycle, not those up to the start of the
// instruction.
//
// Memory seen by the CPU:
// - $00F0-$00FF are the I/O registers. Writes reach the register and the RAM beneath it (the
//   DSP and a saved state see them there); reads come from the register alone, except $F8/$F9,
//   which have no register of their own and read the RAM.
// - $FFC0-$FFFF read the boot ROM while CONTROL bit 7 maps it, the RAM otherwise; writes
//   always go to the RAM.

#include <array>
#include <cstdint>

#include "apu/apu_memory.hpp"
#include "apu/dsp_bus.hpp"
#include "apu/smp_boot_rom.hpp"

namespace corvalen::spcplay::apu {

// The CPU's registers, as a saved state holds them.
struct SmpRegisters {
    std::uint16_t pc = 0;
    std::uint8_t a = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t sp = 0;
    std::uint8_t psw = 0;

    friend bool operator==(const SmpRegisters&, const SmpRegisters&) = default;
};

// Flag bits of PSW.
namespace psw {
inline constexpr std::uint8_t kCarry = 0x01;
inline constexpr std::uint8_t kZero = 0x02;
inline constexpr std::uint8_t kInterrupt = 0x04;
inline constexpr std::uint8_t kHalfCarry = 0x08;
inline constexpr std::uint8_t kBreak = 0x10;
inline constexpr std::uint8_t kDirectPage = 0x20;
inline constexpr std::uint8_t kOverflow = 0x40;
inline constexpr std::uint8_t kNegative = 0x80;
}  // namespace psw

// Where the I/O registers and the boot ROM live.
namespace smp_io {
inline constexpr std::uint16_t kTest = 0xF0;
inline constexpr std::uint16_t kControl = 0xF1;
inline constexpr std::uint16_t kDspAddress = 0xF2;
inline constexpr std::uint16_t kDspData = 0xF3;
inline constexpr std::uint16_t kPort0 = 0xF4;
inline constexpr std::uint16_t kTimerTarget0 = 0xFA;
inline constexpr std::uint16_t kTimerCounter0 = 0xFD;
inline constexpr std::uint16_t kBootRom = 0xFFC0;
inline constexpr std::uint8_t kControlRom = 0x80;
inline constexpr std::uint8_t kControlClearPorts01 = 0x10;
inline constexpr std::uint8_t kControlClearPorts23 = 0x20;
}  // namespace smp_io

class Smp {
  public:
    Smp(ApuRam& ram, DspBus& dsp);
    Smp(const Smp&) = delete;
    Smp& operator=(const Smp&) = delete;

    // Power-on: the boot ROM mapped, timers stopped, input ports cleared, PC at the ROM's
    // reset vector. The cycle counter keeps counting.
    void reset();

    // Resumes a saved state. The 64 KiB RAM, boot-ROM area included, is already in the
    // ApuRam; the I/O registers are rebuilt from RAM $F0-$FF:
    // - CONTROL ($F1): timer enables and boot-ROM mapping (not its port-clearing bits);
    // - $F2: the DSP register address;
    // - $F4-$F7: the input ports read back these saved values;
    // - $FA-$FC: the timer targets (0 means 256);
    // - $FD-$FF & 0x0F: each timer's 4-bit counter; every internal divider starts at 0.
    // TEST, CONTROL and the targets are write-only and read back 0 like always. The output
    // ports start at 0 and a sleeping CPU wakes. The cycle counter keeps counting.
    void loadState(const SmpRegisters& registers);

    // Executes whole instructions until the cycle counter reaches or passes `untilCycle`. A
    // CPU halted by SLEEP or STOP executes nothing, but its counter moves on to `untilCycle`.
    void run(std::uint64_t untilCycle);
    std::uint64_t cycle() const { return cycle_; }
    bool halted() const { return halted_; }
    // For the checks: whether loops that only wait may be taken many rounds at once (they
    // end the same; off, every round runs).
    void setSkipsWaitLoops(bool skips) { skipsWaitLoops_ = skips; }

    SmpRegisters registers() const;
    void setRegisters(const SmpRegisters& registers);

    // The four ports between the CPU and the outside world: the outside writes the values the
    // CPU reads at $F4-$F7, and reads those the CPU wrote there.
    void setInputPort(int index, std::uint8_t value) {
        inputPorts_[index & 3] = value;
        probe_.active = false;  // a round being watched may have read the old value
    }
    std::uint8_t outputPort(int index) const { return outputPorts_[index & 3]; }

  private:
    struct Timer {
        bool enabled = false;
        std::uint8_t target = 0;   // 0 means 256
        std::uint8_t stage = 0;    // ticks of the 8/64 kHz clock since the counter last moved
        std::uint8_t counter = 0;  // the 4-bit value read at $FD-$FF
    };

    // The instructions up to runEnd_, run by a Run (smp_execute.cpp), which holds the cycle
    // counter and the PC in locals while it runs.
    class Run;
    void execute();
    // SLEEP and STOP wait for an interrupt, and this unit has none: only time goes on, to the
    // run's end. So the run loop looks for a halt only as a run begins.
    void sleepToRunEnd() {
        if (cycle_ < runEnd_) cycle_ = runEnd_;
    }

    // Loops that only wait, taken many rounds at once (smp_wait_loops.cpp): each leaves the CPU
    // exactly as running every round would, only faster, and never runs past the current run's
    // end by more than one round. A loop whose code lies in the I/O registers is run round by
    // round. The opcode table names, for each instruction that can close such a loop, the kind
    // it tries; skipsWaitLoops_ turns every kind off at once.
    enum class Loop {
        None,
        TimerWait,    // a load from a timer counter and the BEQ back to it
        Nops,         // the NOPs that follow one just run
        BitWait,      // BBC or BBS to itself
        Round,        // a jump back to the start of a round of the program's main loop
        SpinOrRound,  // BRA: to itself a spin, further back a round
    };
    // BRA to itself at `at`: 4 cycles a round.
    void skipSpin(std::uint16_t at);
    // At `loop`, a load of A, X or Y from a timer counter and the BEQ at `branch` back to it,
    // rounds that repeat while the counter reads 0: MOV reg,dp (7 cycles a round) or
    // MOV reg,!abs (8 cycles a round; sound drivers address the counters both ways).
    void skipTimerWait(std::uint16_t loop, std::uint16_t branch);
    // BBC or BBS dp.bit to itself at `at` (7 cycles a round, the read on the third): rounds
    // that repeat while the bit reads the same. A timer counter reads 0 until it counts, so
    // BBC waits for the count; a port, plain RAM or the boot ROM holds its value for the whole
    // run, so the branch is taken to the run's end.
    void skipBitWait(std::uint16_t at);
    // A main loop whose round, run once while being watched, ends as it began (registers,
    // RAM, I/O registers) and only read what holds still: plain RAM, the ports, the DSP
    // registers that only the CPU writes, and timer counters that read 0. Every later round
    // then runs the same, until a timer it reads counts: the rounds that end before that (and
    // by the run's end) are taken at once. roundEnds() is called when a JMP or BRA goes back
    // to `head`; it starts the watch there, or ends it.
    void roundEnds(std::uint16_t head);
    // How many more times the round just watched, `round` cycles long, runs alike.
    std::uint64_t repeatsOfWatchedRound(std::uint64_t round);
    void watchedWrite(std::uint16_t address, std::uint8_t value);
    // `at`: the cycle of the access (the run loop holds the counter until the run ends).
    void watchedDspRead(std::uint64_t at);
    // A watched round's first read or write of ENDX asks the DSP how long the flags stay clear.
    void watchedEndFlags(std::uint64_t at);
    // The NOPs that follow one just run, up to the end of the run: a CPU that has run off into
    // cleared RAM fetches one zero after another (2 cycles each), which changes nothing else.
    void skipNops();
    // The cycle at which timer `index` next counts up; never, when it is stopped.
    std::uint64_t nextTimerCount(int index) const;
    // What an opcode fetch from `address` reads, outside the I/O registers.
    std::uint8_t peekCode(std::uint16_t address) const {
        return address >= smp_io::kBootRom && romMapped_ ? kSmpBootRom[address - smp_io::kBootRom]
                                                         : ram_[address];
    }
    static bool isIo(std::uint16_t address) { return (address & 0xFFF0) == 0x00F0; }

    // The accesses the run loop does not handle itself: the DSP's write window, the I/O
    // registers and the boot ROM (reads), and writes outside the DSP's write bound, while a
    // round is watched, or to the I/O registers; each at cycle `at`.
    [[gnu::noinline]] std::uint8_t readUnusual(std::uint16_t address, std::uint64_t at) {
        if (dspWrites_.holds(address)) {
            dsp_.catchUp(at + 1);
            probe_.spoilt = true;  // the DSP may write the byte between rounds
        }
        if ((address & 0xFFF0) == 0x00F0) return readIo(address, at);
        if (address >= smp_io::kBootRom && romMapped_)
            return kSmpBootRom[address - smp_io::kBootRom];
        return ram_[address];
    }
    [[gnu::noinline]] void writeUnusual(std::uint16_t address, std::uint8_t value,
                                        std::uint64_t at) {
        cycle_ = at + 1;  // watchedWrite() asks the bound about the cycle after the write
        if (!dspBound_.lets(address, at + 1)) dsp_.catchUpForWrite(at + 1, address);
        if (probe_.active) watchedWrite(address, value);
        ram_[address] = value;
        if ((address & 0xFFF0) == 0x00F0) {
            writeIo(address, value, at);
        }
    }

    std::uint8_t packPsw() const;
    void unpackPsw(std::uint8_t value);
    void setNz(std::uint8_t value) {
        n_ = (value & 0x80) != 0;
        z_ = value == 0;
    }
    void setNz16(std::uint16_t value) {
        n_ = (value & 0x8000) != 0;
        z_ = value == 0;
    }
    std::uint16_t direct(unsigned offset) const {
        return static_cast<std::uint16_t>(directPage_ | (offset & 0xFF));
    }

    std::uint8_t readIo(std::uint16_t address, std::uint64_t at);
    void writeIo(std::uint16_t address, std::uint8_t value, std::uint64_t at);
    void writeControl(std::uint8_t value);
    void updateTimers(std::uint64_t at);

    ApuRam& ram_;
    DspBus& dsp_;
    const DspWriteBound& dspBound_;  // the RAM the CPU writes without the DSP catching up
    const DspWriteWindow& dspWrites_;
    std::uint64_t runEnd_ = 0;  // the cycle the current run() goes to
    std::uint64_t cycle_ = 0;
    std::uint16_t pc_ = 0;
    std::uint8_t a_ = 0;
    std::uint8_t x_ = 0;
    std::uint8_t y_ = 0;
    std::uint8_t sp_ = 0;
    std::uint16_t directPage_ = 0;  // 0x000 or 0x100: flag P
    bool n_ = false;
    bool v_ = false;
    bool b_ = false;
    bool h_ = false;
    bool i_ = false;
    bool z_ = false;
    bool c_ = false;

    bool halted_ = false;
    bool skipsWaitLoops_ = true;
    // The round of a main loop being watched (roundEnds()).
    struct RoundProbe {
        bool active = false;
        bool spoilt = false;  // the round changed or read something that may not hold
        std::uint16_t head = 0;
        std::uint64_t start = 0;
        SmpRegisters registers;
        std::uint8_t dspAddress = 0;
        std::uint8_t ramF2 = 0;
        // Per timer, 1 + the cycle in the round of its counter's last read; 0: not read.
        std::array<std::uint64_t, 3> lastRead{};
        // The RAM the round changed (the stack, say, under two calls in turn), with the value
        // each byte had when the round began: the round must leave it so, and the DSP must not
        // read it meanwhile.
        struct Change {
            std::uint16_t address;
            std::uint8_t before;
        };
        std::array<Change, 16> changes{};
        std::size_t changeCount = 0;
        // Whether the round reads or writes ENDX, and the clock up to which the DSP told, at the
        // round's first access, that ENDX reads 0 and a write of it changes nothing.
        bool touchesEndFlags = false;
        std::uint64_t endFlagsClear = 0;
    };
    RoundProbe probe_;
    // Per loop head (by its low bits), how many rounds to let go by before watching one again:
    // a loop whose rounds change something is watched ever more rarely.
    struct RoundBackoff {
        std::uint16_t head = 0;
        std::uint8_t failures = 0;
        std::uint8_t wait = 0;
    };
    std::array<RoundBackoff, 64> roundBackoff_{};

    std::uint8_t test_ = 0x0A;
    bool romMapped_ = true;
    std::uint8_t dspAddress_ = 0;
    std::array<std::uint8_t, 4> inputPorts_{};
    std::array<std::uint8_t, 4> outputPorts_{};
    std::array<Timer, 3> timers_{};
    std::uint64_t timersCycle_ = 0;  // the cycle up to which the timers have counted
    std::uint64_t timerOrigin_ = 0;  // a cycle on which both dividers tick
    // Cycle `cycle` on the dividers' own count.
    std::uint64_t dividerClock(std::uint64_t cycle) const;
};

}  // namespace corvalen::spcplay::apu
