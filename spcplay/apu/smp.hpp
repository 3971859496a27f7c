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

    // The instructions up to runEnd_; one instruction, dispatched from the opcode table in
    // smp_execute.cpp.
    void execute();
    [[gnu::always_inline]] inline void executeOne();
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
    template <Loop loop>
    [[gnu::always_inline]] inline void tryLoopSkip(std::uint16_t branchAt);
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
    void watchedDspRead();
    // A watched round's first read or write of ENDX asks the DSP how long the flags stay clear.
    void watchedEndFlags();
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

    // One bus cycle each. The common case, plain RAM, is kept apart from the rest, which is
    // called, and the counter (and in fetch() the PC) moves on once, after the access and any
    // call it makes (none of them reads either): a call or a RAM write (a byte the compiler
    // must take as possibly any of the CPU's own fields) between the counter's read and its
    // update would make the compiler read it back from memory for the next access, which
    // chained every access of a program to the one before.
    [[gnu::always_inline]] std::uint8_t read(std::uint16_t address) {
        const std::uint64_t at = cycle_;
        std::uint8_t value;
        if (dspWrites_.holds(address) || (address & 0xFFF0) == 0x00F0 ||
            (address >= smp_io::kBootRom && romMapped_)) [[unlikely]] {
            value = readUnusual(address, at);
        } else {
            value = ram_[address];
        }
        cycle_ = at + 1;
        return value;
    }
    // A read of the DSP's write window, the I/O registers or the boot ROM at cycle `at`.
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
    void write(std::uint16_t address, std::uint8_t value) {
        const std::uint64_t at = cycle_;
        // Like a register access, the write lands at the end of its bus cycle.
        if (!dspBound_.lets(address, at + 1) || probe_.active || (address & 0xFFF0) == 0x00F0)
            [[unlikely]] {
            writeUnusual(address, value, at);
        } else {
            ram_[address] = value;
        }
        cycle_ = at + 1;
    }
    // A write outside the DSP's write bound, while a round is watched, or to the I/O
    // registers, at cycle `at`.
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
    void idle() { ++cycle_; }
    void idle(int cycles) { cycle_ += static_cast<std::uint64_t>(cycles); }
    [[gnu::always_inline]] std::uint8_t fetch() {
        const std::uint16_t at = pc_;
        const std::uint8_t value = read(at);
        pc_ = static_cast<std::uint16_t>(at + 1);
        return value;
    }
    [[gnu::always_inline]] std::uint16_t fetchWord() {
        const std::uint8_t low = fetch();
        return static_cast<std::uint16_t>(low | fetch() << 8);
    }
    // A little-endian word at `address`, low byte first (vectors and jump tables).
    [[gnu::always_inline]] std::uint16_t readWord(std::uint16_t address) {
        const std::uint8_t low = read(address);
        return static_cast<std::uint16_t>(low | read(static_cast<std::uint16_t>(address + 1)) << 8);
    }
    // A store: the processor reads its target first and throws the value away (so a store to a
    // timer counter clears it), then writes.
    void readThenWrite(std::uint16_t address, std::uint8_t value) {
        // The value read is thrown away, so only a read that changes something needs doing:
        // that of a timer counter. Any other (a DSP register included) would tell what it
        // reads and nothing more.
        const std::uint64_t at = cycle_;
        if (address >= smp_io::kTimerCounter0 && address <= 0xFF) [[unlikely]]
            readIo(address, at);
        cycle_ = at + 1;
        write(address, value);
    }

    std::uint8_t readIo(std::uint16_t address, std::uint64_t at);
    void writeIo(std::uint16_t address, std::uint8_t value, std::uint64_t at);
    void writeControl(std::uint8_t value);
    void updateTimers(std::uint64_t at);

    // Addressing.
    std::uint16_t direct(unsigned offset) const {
        return static_cast<std::uint16_t>(directPage_ | (offset & 0xFF));
    }
    [[gnu::always_inline]] std::uint16_t directAddress() { return direct(fetch()); }
    [[gnu::always_inline]] std::uint16_t directIndexed(std::uint8_t index) {
        const std::uint8_t offset = fetch();
        idle();
        return direct(offset + index);
    }
    [[gnu::always_inline]] std::uint16_t absoluteIndexed(std::uint8_t index) {
        const std::uint16_t base = fetchWord();
        idle();
        return static_cast<std::uint16_t>(base + index);
    }
    [[gnu::always_inline]] std::uint16_t readDirectWord(std::uint8_t offset) {
        const std::uint8_t low = read(direct(offset));
        return static_cast<std::uint16_t>(low | read(direct(offset + 1u)) << 8);
    }
    [[gnu::always_inline]] std::uint16_t indexedIndirect() {  // [dp+X]
        const std::uint8_t offset = fetch();
        idle();
        return readDirectWord(static_cast<std::uint8_t>(offset + x_));
    }
    [[gnu::always_inline]] std::uint16_t indirectIndexed() {  // [dp]+Y, as loads time it
        const std::uint8_t offset = fetch();
        idle();
        return static_cast<std::uint16_t>(readDirectWord(offset) + y_);
    }

    // Stack at $0100-$01FF.
    [[gnu::always_inline]] void push(std::uint8_t value) {
        write(static_cast<std::uint16_t>(0x100 | sp_--), value);
    }
    [[gnu::always_inline]] std::uint8_t pop() {
        return read(static_cast<std::uint16_t>(0x100 | ++sp_));
    }
    [[gnu::always_inline]] std::uint16_t popWord() {
        const std::uint8_t low = pop();
        return static_cast<std::uint16_t>(low | pop() << 8);
    }
    [[gnu::always_inline]] void pushWord(std::uint16_t value) {
        push(static_cast<std::uint8_t>(value >> 8));
        push(static_cast<std::uint8_t>(value));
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

    // The operand forms, named as the opcode table names them: #imm, dp, dp+X, dp+Y, !abs,
    // !abs+X, !abs+Y, (X), [dp+X] and [dp]+Y (with the internal cycle before the pointer, as
    // every instruction but MOV [dp]+Y,A times it).
    enum class Mode { Imm, Dp, DpX, DpY, Abs, AbsX, AbsY, IndX, DpXInd, DpIndY };
    // The registers an instruction names.
    enum class Reg { A, X, Y, Sp, Psw };
    // The flags an instruction tests or sets; P is the direct page.
    enum class Flag { N, V, P, H, I, Z, C };
    template <Mode mode>
    [[gnu::always_inline]] inline std::uint16_t address();
    template <Mode mode>
    [[gnu::always_inline]] inline std::uint8_t operand();
    template <Reg reg>
    [[gnu::always_inline]] inline std::uint8_t get() const;
    template <Reg reg>
    [[gnu::always_inline]] inline void set(std::uint8_t value);
    template <Flag flag>
    [[gnu::always_inline]] inline bool test() const;

    // The arithmetic shared by many opcodes.
    enum class Alu { Or, And, Eor, Cmp, Adc, Sbc };
    enum class Shift { Asl, Rol, Lsr, Ror, Dec, Inc };
    template <Alu op>
    std::uint8_t alu(std::uint8_t left, std::uint8_t right);
    template <Alu op>
    [[gnu::always_inline]] inline void aluToMemory(std::uint16_t at, std::uint8_t right);
    template <Shift op>
    std::uint8_t shift(std::uint8_t value);
    std::uint8_t add(std::uint8_t left, std::uint8_t right);
    void compare(std::uint8_t left, std::uint8_t right);
    [[gnu::always_inline]] inline void branch(bool taken);
    [[gnu::always_inline]] inline void call(std::uint16_t target);
    struct BitOperand {
        std::uint16_t address;
        std::uint8_t mask;
    };
    [[gnu::always_inline]] inline BitOperand bitOperand();
    bool readBit(const BitOperand& operand) { return (read(operand.address) & operand.mask) != 0; }

    // The instructions, one for each line of the opcode table; each is defined beside it.
    template <Alu op, Mode source>
    [[gnu::always_inline]] inline void aluA();
    template <Alu op, Mode source, Mode target>
    [[gnu::always_inline]] inline void aluMemory();
    template <Alu op>
    [[gnu::always_inline]] inline void aluIndirectXY();
    template <Reg reg, Mode source>
    [[gnu::always_inline]] inline void compareRegister();
    template <Shift op, Mode target>
    [[gnu::always_inline]] inline void modify();
    template <Shift op, Reg reg>
    [[gnu::always_inline]] inline void modifyRegister();
    template <Reg reg, Mode source>
    [[gnu::always_inline]] inline void load();
    template <Reg reg, Mode target>
    [[gnu::always_inline]] inline void store();
    template <Reg to, Reg from>
    [[gnu::always_inline]] inline void transfer();
    template <Reg reg>
    [[gnu::always_inline]] inline void pushRegister();
    template <Reg reg>
    [[gnu::always_inline]] inline void popRegister();
    template <Flag flag, bool value>
    [[gnu::always_inline]] inline void setFlag();
    template <Flag flag, bool value, Loop loop = Loop::None>
    [[gnu::always_inline]] inline void branchIf();
    template <Loop loop>
    [[gnu::always_inline]] inline void branchAlways();
    template <int bit, bool value, Loop loop = Loop::None>
    [[gnu::always_inline]] inline void branchIfBit();
    template <Mode source>
    [[gnu::always_inline]] inline void compareBranch();
    template <int bit, bool value>
    [[gnu::always_inline]] inline void setBit();
    template <bool value>
    [[gnu::always_inline]] inline void testSetBits();
    template <bool inverted>
    [[gnu::always_inline]] inline void orCarry();
    template <bool inverted>
    [[gnu::always_inline]] inline void andCarry();
    template <int step>
    [[gnu::always_inline]] inline void stepWord();
    template <bool subtract>
    [[gnu::always_inline]] inline void addWord();
    template <int n>
    [[gnu::always_inline]] inline void tableCall();
    [[gnu::always_inline]] inline void nop();
    [[gnu::always_inline]] inline void complementCarry();
    [[gnu::always_inline]] inline void decrementBranchDirect();
    [[gnu::always_inline]] inline void decrementBranchY();
    template <Loop loop>
    [[gnu::always_inline]] inline void jump();
    [[gnu::always_inline]] inline void jumpIndexed();
    [[gnu::always_inline]] inline void callAbsolute();
    [[gnu::always_inline]] inline void callUpperPage();
    [[gnu::always_inline]] inline void softwareBreak();
    [[gnu::always_inline]] inline void returnFromCall();
    [[gnu::always_inline]] inline void returnFromInterrupt();
    [[gnu::always_inline]] inline void eorCarry();
    [[gnu::always_inline]] inline void loadCarry();
    [[gnu::always_inline]] inline void storeCarry();
    [[gnu::always_inline]] inline void invertBit();
    [[gnu::always_inline]] inline void loadWord();
    [[gnu::always_inline]] inline void storeWord();
    [[gnu::always_inline]] inline void compareWord();
    [[gnu::always_inline]] inline void multiply();
    [[gnu::always_inline]] inline void divide();
    [[gnu::always_inline]] inline void decimalAdjustAdd();
    [[gnu::always_inline]] inline void decimalAdjustSubtract();
    [[gnu::always_inline]] inline void exchangeNibbles();
    [[gnu::always_inline]] inline void loadIncrement();
    [[gnu::always_inline]] inline void storeIncrement();
    [[gnu::always_inline]] inline void storeImmediate();
    [[gnu::always_inline]] inline void moveDirect();
    [[gnu::always_inline]] inline void storeIndirectIndexed();
    [[gnu::always_inline]] inline void moveToSp();
    [[gnu::always_inline]] inline void halt();

    ApuRam& ram_;
    DspBus& dsp_;
    const DspWriteBound& dspBound_;  // the RAM the CPU writes without the DSP catching up
    const DspWriteWindow& dspWrites_;
    std::uint64_t cycle_ = 0;
    std::uint64_t runEnd_ = 0;  // the cycle the current run() goes to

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
