// The S-SMP's 256 opcodes: a table in opcode order, one line per opcode naming its operation
// and its operand form, and below it the instructions it names. Each instruction performs its
// bus cycles in the processor's order: the opcode fetch, operand fetches, data reads and
// writes, and the internal cycles (idle()). A one-byte instruction's second cycle, in which
// the processor reads the next byte and throws it away, counts as internal. Stores read their
// target first and throw the value away, as the processor does (so a store to a timer counter
// clears it), except MOV (X)+,A, MOV dp,dp and MOVW, which reads only the low byte.

#include <algorithm>

#include "apu/smp.hpp"

namespace corvalen::spcplay::apu {

// The run loop's CPU: the cycle counter and the PC, which every bus cycle moves, and what every
// access checks, copied into an object that lives only in execute(). No pointer to it leaves
// the loop (every call out is made on the Smp, and every function of the Run is inlined: one
// left out of line would take the object's address, and it would live in memory again), so
// the compiler keeps them in registers: a store to RAM (a byte the compiler must take as
// possibly any field of the Smp) no longer makes it store the counter and read it back for the
// next access. The registers and flags stay in the Smp, reached through references: copied in
// as well, they made the loop slower (the compiler packed the byte registers into one word and
// unpacked them at every instruction). The Smp gets the counter and the PC back before every
// call that looks at them (the loop skips) and at the end; the calls at the bus (I/O, the DSP's
// window and bound) are given the cycle and change neither.
class Smp::Run {
  public:
    [[gnu::always_inline]] explicit Run(Smp& smp)
        : smp_(smp),
          ram_(smp.ram_),
          dspBound_(smp.dspBound_),
          dspWrites_(smp.dspWrites_),
          runEnd_(smp.runEnd_),
          skipsWaitLoops_(smp.skipsWaitLoops_),
          romMapped_(smp.romMapped_),
          watching_(smp.probe_.active),
          cycle_(smp.cycle_),
          pc_(smp.pc_),
          a_(smp.a_),
          x_(smp.x_),
          y_(smp.y_),
          sp_(smp.sp_),
          directPage_(smp.directPage_),
          n_(smp.n_),
          v_(smp.v_),
          b_(smp.b_),
          h_(smp.h_),
          i_(smp.i_),
          z_(smp.z_),
          c_(smp.c_) {}

    // One instruction after another up to the run's end, in one loop: a call for each would
    // cost a good part of what most instructions do.
    [[gnu::always_inline]] void toRunEnd() {
        while (cycle_ < runEnd_) {
            executeOne();
        }
        handBack();
    }

  private:
    using Loop = Smp::Loop;

    [[gnu::always_inline]] void handBack() {
        smp_.cycle_ = cycle_;
        smp_.pc_ = pc_;
    }
    std::uint8_t packPsw() const { return smp_.packPsw(); }
    void unpackPsw(std::uint8_t value) { smp_.unpackPsw(value); }
    void setNz(std::uint8_t value) { smp_.setNz(value); }
    void setNz16(std::uint16_t value) { smp_.setNz16(value); }
    std::uint16_t direct(unsigned offset) const { return smp_.direct(offset); }
    // A loop skip moves the Smp's counter (and PC) on by whole rounds, and may start or end a
    // watch: the Smp gets them before it (handBack()) and gives them back after.
    [[gnu::always_inline]] void takeBack() {
        cycle_ = smp_.cycle_;
        pc_ = smp_.pc_;
        watching_ = smp_.probe_.active;
    }

    [[gnu::always_inline]] inline void executeOne();
    template <Loop loop>
    [[gnu::always_inline]] inline void tryLoopSkip(std::uint16_t branchAt);
    static bool isIo(std::uint16_t address) { return Smp::isIo(address); }

    // One bus cycle each. The common case, plain RAM, is kept apart from the rest, which is
    // called, and the counter (and in fetch() the PC) moves on once, after the access and any
    // call it makes (none of them reads either): a call or a RAM write (a byte the compiler
    // must take as possibly any of the CPU's own fields) between the counter's read and its
    // update would make the compiler read it back from memory for the next access, which
    // chained every access of a program to the one before.
    [[gnu::always_inline]] std::uint8_t read(std::uint16_t address) {
        const std::uint64_t at = cycle_;
        std::uint8_t value;
        if (dspWrites_.holds(address) || isIo(address) ||
            (address >= smp_io::kBootRom && romMapped_)) [[unlikely]] {
            value = smp_.readUnusual(address, at);
            checkCodeStretch();
        } else {
            value = ram_[address];
        }
        cycle_ = at + 1;
        return value;
    }
    // A read of the DSP's write window, the I/O registers or the boot ROM at cycle `at`.
    void write(std::uint16_t address, std::uint8_t value) {
        const std::uint64_t at = cycle_;
        // Like a register access, the write lands at the end of its bus cycle.
        if (!dspBound_.lets(address, at + 1) || watching_ || isIo(address)) [[unlikely]] {
            smp_.writeUnusual(address, value, at);
            romMapped_ = smp_.romMapped_;  // a write to CONTROL maps or unmaps the boot ROM
            checkCodeStretch();
        } else {
            ram_[address] = value;
        }
        cycle_ = at + 1;
    }
    void idle() { ++cycle_; }
    void idle(int cycles) { cycle_ += static_cast<std::uint64_t>(cycles); }
    // Code runs from plain RAM nearly always: the opcode fetch checks whether the longest
    // instruction from there (three bytes) lies in a stretch of RAM found clear of the DSP's
    // write window, the I/O registers and the boot ROM, one comparison; its operand fetches then
    // read the RAM without checks of their own. The stretch is found again when the PC leaves
    // it, or after an access that calls out has moved the window or mapped the ROM. A byte the
    // CPU itself writes meanwhile is in the RAM either way.
    struct CodeStretch {
        std::uint16_t start = 0;
        std::uint32_t opcodes = 0;  // where an instruction may start: `opcodes` bytes from `start`
    };
    [[gnu::noinline]] static CodeStretch plainCodeAround(std::uint16_t at,
                                                         const DspWriteWindow& window,
                                                         bool romMapped) {
        std::uint32_t low = 0;
        std::uint32_t high = 0x10000;
        if (at < smp_io::kTest) {
            high = smp_io::kTest;
        } else if (at < 0x100) {
            return {};
        } else {
            low = 0x100;
            if (romMapped) high = smp_io::kBootRom;
        }
        if (window.size != 0) {
            const std::uint32_t windowEnd = window.start + window.size;
            if (window.holds(at)) return {};
            if (at < window.start) high = std::min<std::uint32_t>(high, window.start);
            if (windowEnd > 0x10000)
                low = std::max(low, windowEnd - 0x10000);
            else if (at >= windowEnd)
                low = std::max(low, windowEnd);
        }
        if (at < low || at >= high || high - low <= 2) return {};
        return {static_cast<std::uint16_t>(low), high - low - 2};
    }
    [[gnu::always_inline]] void checkCodeStretch() {
        if (dspWrites_.start != codeWindow_.start || dspWrites_.size != codeWindow_.size ||
            romMapped_ != codeRomMapped_) [[unlikely]] {
            code_ = {};
            codePlain_ = false;
        }
    }
    [[gnu::always_inline]] std::uint8_t fetchOpcode() {
        if (static_cast<std::uint16_t>(pc_ - code_.start) >= code_.opcodes) [[unlikely]] {
            code_ = plainCodeAround(pc_, dspWrites_, romMapped_);
            codeWindow_ = dspWrites_;
            codeRomMapped_ = romMapped_;
        }
        codePlain_ = static_cast<std::uint16_t>(pc_ - code_.start) < code_.opcodes;
        return fetch();
    }
    [[gnu::always_inline]] std::uint8_t fetch() {
        const std::uint16_t at = pc_;
        std::uint8_t value;
        if (codePlain_) [[likely]] {
            value = ram_[at];
            cycle_ += 1;
        } else {
            value = read(at);
        }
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
            smp_.readIo(address, at);
        cycle_ = at + 1;
        write(address, value);
    }

    // Addressing.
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
    [[gnu::always_inline]] inline std::uint8_t alu(std::uint8_t left, std::uint8_t right);
    template <Alu op>
    [[gnu::always_inline]] inline void aluToMemory(std::uint16_t at, std::uint8_t right);
    template <Shift op>
    [[gnu::always_inline]] inline std::uint8_t shift(std::uint8_t value);
    [[gnu::always_inline]] inline std::uint8_t add(std::uint8_t left, std::uint8_t right);
    [[gnu::always_inline]] inline void compare(std::uint8_t left, std::uint8_t right);
    [[gnu::always_inline]] inline void branch(bool taken);
    [[gnu::always_inline]] inline void call(std::uint16_t target);
    struct BitOperand {
        std::uint16_t address;
        std::uint8_t mask;
    };
    [[gnu::always_inline]] inline BitOperand bitOperand();
    [[gnu::always_inline]] bool readBit(const BitOperand& operand) {
        return (read(operand.address) & operand.mask) != 0;
    }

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

    Smp& smp_;
    ApuRam& ram_;
    const DspWriteBound& dspBound_;
    const DspWriteWindow& dspWrites_;
    const std::uint64_t runEnd_;
    const bool skipsWaitLoops_;
    bool romMapped_;
    bool watching_;           // a round is watched: every write goes to the Smp
    bool codePlain_ = false;  // fetch() may read the RAM unchecked (fetchOpcode())
    CodeStretch code_;
    DspWriteWindow codeWindow_;  // the window and mapping `code_` was found with
    bool codeRomMapped_ = false;
    std::uint64_t cycle_;
    std::uint16_t pc_;
    std::uint8_t& a_;
    std::uint8_t& x_;
    std::uint8_t& y_;
    std::uint8_t& sp_;
    std::uint16_t& directPage_;
    bool& n_;
    bool& v_;
    bool& b_;
    bool& h_;
    bool& i_;
    bool& z_;
    bool& c_;
};

void Smp::execute() {
    if (halted_) {
        sleepToRunEnd();
        return;
    }
    Run run(*this);
    run.toRunEnd();
}

// clang-format off
void Smp::Run::executeOne() {
    using enum Mode;
    using enum Reg;
    using enum Flag;
    switch (fetchOpcode()) {
        case 0x00: return nop();                                   // NOP
        case 0x01: return tableCall<0>();                          // TCALL 0
        case 0x02: return setBit<0, true>();                       // SET1 dp.0
        case 0x03: return branchIfBit<0, true, Loop::BitWait>();   // BBS dp.0,rel
        case 0x04: return aluA<Alu::Or, Dp>();                     // OR A,dp
        case 0x05: return aluA<Alu::Or, Abs>();                    // OR A,!abs
        case 0x06: return aluA<Alu::Or, IndX>();                   // OR A,(X)
        case 0x07: return aluA<Alu::Or, DpXInd>();                 // OR A,[dp+X]
        case 0x08: return aluA<Alu::Or, Imm>();                    // OR A,#imm
        case 0x09: return aluMemory<Alu::Or, Dp, Dp>();            // OR dp,dp
        case 0x0A: return orCarry<false>();                        // OR1 C,mem.bit
        case 0x0B: return modify<Shift::Asl, Dp>();                // ASL dp
        case 0x0C: return modify<Shift::Asl, Abs>();               // ASL !abs
        case 0x0D: return pushRegister<Psw>();                     // PUSH PSW
        case 0x0E: return testSetBits<true>();                     // TSET1 !abs
        case 0x0F: return softwareBreak();                         // BRK
        case 0x10: return branchIf<N, false>();                    // BPL rel
        case 0x11: return tableCall<1>();                          // TCALL 1
        case 0x12: return setBit<0, false>();                      // CLR1 dp.0
        case 0x13: return branchIfBit<0, false, Loop::BitWait>();  // BBC dp.0,rel
        case 0x14: return aluA<Alu::Or, DpX>();                    // OR A,dp+X
        case 0x15: return aluA<Alu::Or, AbsX>();                   // OR A,!abs+X
        case 0x16: return aluA<Alu::Or, AbsY>();                   // OR A,!abs+Y
        case 0x17: return aluA<Alu::Or, DpIndY>();                 // OR A,[dp]+Y
        case 0x18: return aluMemory<Alu::Or, Imm, Dp>();           // OR dp,#imm
        case 0x19: return aluIndirectXY<Alu::Or>();                // OR (X),(Y)
        case 0x1A: return stepWord<-1>();                          // DECW dp
        case 0x1B: return modify<Shift::Asl, DpX>();               // ASL dp+X
        case 0x1C: return modifyRegister<Shift::Asl, A>();         // ASL A
        case 0x1D: return modifyRegister<Shift::Dec, X>();         // DEC X
        case 0x1E: return compareRegister<X, Abs>();               // CMP X,!abs
        case 0x1F: return jumpIndexed();                           // JMP [!abs+X]
        case 0x20: return setFlag<P, false>();                     // CLRP
        case 0x21: return tableCall<2>();                          // TCALL 2
        case 0x22: return setBit<1, true>();                       // SET1 dp.1
        case 0x23: return branchIfBit<1, true, Loop::BitWait>();   // BBS dp.1,rel
        case 0x24: return aluA<Alu::And, Dp>();                    // AND A,dp
        case 0x25: return aluA<Alu::And, Abs>();                   // AND A,!abs
        case 0x26: return aluA<Alu::And, IndX>();                  // AND A,(X)
        case 0x27: return aluA<Alu::And, DpXInd>();                // AND A,[dp+X]
        case 0x28: return aluA<Alu::And, Imm>();                   // AND A,#imm
        case 0x29: return aluMemory<Alu::And, Dp, Dp>();           // AND dp,dp
        case 0x2A: return orCarry<true>();                         // OR1 C,/mem.bit
        case 0x2B: return modify<Shift::Rol, Dp>();                // ROL dp
        case 0x2C: return modify<Shift::Rol, Abs>();               // ROL !abs
        case 0x2D: return pushRegister<A>();                       // PUSH A
        case 0x2E: return compareBranch<Dp>();                     // CBNE dp,rel
        case 0x2F: return branchAlways<Loop::SpinOrRound>();       // BRA rel
        case 0x30: return branchIf<N, true>();                     // BMI rel
        case 0x31: return tableCall<3>();                          // TCALL 3
        case 0x32: return setBit<1, false>();                      // CLR1 dp.1
        case 0x33: return branchIfBit<1, false, Loop::BitWait>();  // BBC dp.1,rel
        case 0x34: return aluA<Alu::And, DpX>();                   // AND A,dp+X
        case 0x35: return aluA<Alu::And, AbsX>();                  // AND A,!abs+X
        case 0x36: return aluA<Alu::And, AbsY>();                  // AND A,!abs+Y
        case 0x37: return aluA<Alu::And, DpIndY>();                // AND A,[dp]+Y
        case 0x38: return aluMemory<Alu::And, Imm, Dp>();          // AND dp,#imm
        case 0x39: return aluIndirectXY<Alu::And>();               // AND (X),(Y)
        case 0x3A: return stepWord<1>();                           // INCW dp
        case 0x3B: return modify<Shift::Rol, DpX>();               // ROL dp+X
        case 0x3C: return modifyRegister<Shift::Rol, A>();         // ROL A
        case 0x3D: return modifyRegister<Shift::Inc, X>();         // INC X
        case 0x3E: return compareRegister<X, Dp>();                // CMP X,dp
        case 0x3F: return callAbsolute();                          // CALL !abs
        case 0x40: return setFlag<P, true>();                      // SETP
        case 0x41: return tableCall<4>();                          // TCALL 4
        case 0x42: return setBit<2, true>();                       // SET1 dp.2
        case 0x43: return branchIfBit<2, true, Loop::BitWait>();   // BBS dp.2,rel
        case 0x44: return aluA<Alu::Eor, Dp>();                    // EOR A,dp
        case 0x45: return aluA<Alu::Eor, Abs>();                   // EOR A,!abs
        case 0x46: return aluA<Alu::Eor, IndX>();                  // EOR A,(X)
        case 0x47: return aluA<Alu::Eor, DpXInd>();                // EOR A,[dp+X]
        case 0x48: return aluA<Alu::Eor, Imm>();                   // EOR A,#imm
        case 0x49: return aluMemory<Alu::Eor, Dp, Dp>();           // EOR dp,dp
        case 0x4A: return andCarry<false>();                       // AND1 C,mem.bit
        case 0x4B: return modify<Shift::Lsr, Dp>();                // LSR dp
        case 0x4C: return modify<Shift::Lsr, Abs>();               // LSR !abs
        case 0x4D: return pushRegister<X>();                       // PUSH X
        case 0x4E: return testSetBits<false>();                    // TCLR1 !abs
        case 0x4F: return callUpperPage();                         // PCALL up
        case 0x50: return branchIf<V, false>();                    // BVC rel
        case 0x51: return tableCall<5>();                          // TCALL 5
        case 0x52: return setBit<2, false>();                      // CLR1 dp.2
        case 0x53: return branchIfBit<2, false, Loop::BitWait>();  // BBC dp.2,rel
        case 0x54: return aluA<Alu::Eor, DpX>();                   // EOR A,dp+X
        case 0x55: return aluA<Alu::Eor, AbsX>();                  // EOR A,!abs+X
        case 0x56: return aluA<Alu::Eor, AbsY>();                  // EOR A,!abs+Y
        case 0x57: return aluA<Alu::Eor, DpIndY>();                // EOR A,[dp]+Y
        case 0x58: return aluMemory<Alu::Eor, Imm, Dp>();          // EOR dp,#imm
        case 0x59: return aluIndirectXY<Alu::Eor>();               // EOR (X),(Y)
        case 0x5A: return compareWord();                           // CMPW YA,dp
        case 0x5B: return modify<Shift::Lsr, DpX>();               // LSR dp+X
        case 0x5C: return modifyRegister<Shift::Lsr, A>();         // LSR A
        case 0x5D: return transfer<X, A>();                        // MOV X,A
        case 0x5E: return compareRegister<Y, Abs>();               // CMP Y,!abs
        case 0x5F: return jump<Loop::Round>();                     // JMP !abs
        case 0x60: return setFlag<C, false>();                     // CLRC
        case 0x61: return tableCall<6>();                          // TCALL 6
        case 0x62: return setBit<3, true>();                       // SET1 dp.3
        case 0x63: return branchIfBit<3, true, Loop::BitWait>();   // BBS dp.3,rel
        case 0x64: return aluA<Alu::Cmp, Dp>();                    // CMP A,dp
        case 0x65: return aluA<Alu::Cmp, Abs>();                   // CMP A,!abs
        case 0x66: return aluA<Alu::Cmp, IndX>();                  // CMP A,(X)
        case 0x67: return aluA<Alu::Cmp, DpXInd>();                // CMP A,[dp+X]
        case 0x68: return aluA<Alu::Cmp, Imm>();                   // CMP A,#imm
        case 0x69: return aluMemory<Alu::Cmp, Dp, Dp>();           // CMP dp,dp
        case 0x6A: return andCarry<true>();                        // AND1 C,/mem.bit
        case 0x6B: return modify<Shift::Ror, Dp>();                // ROR dp
        case 0x6C: return modify<Shift::Ror, Abs>();               // ROR !abs
        case 0x6D: return pushRegister<Y>();                       // PUSH Y
        case 0x6E: return decrementBranchDirect();                 // DBNZ dp,rel
        case 0x6F: return returnFromCall();                        // RET
        case 0x70: return branchIf<V, true>();                     // BVS rel
        case 0x71: return tableCall<7>();                          // TCALL 7
        case 0x72: return setBit<3, false>();                      // CLR1 dp.3
        case 0x73: return branchIfBit<3, false, Loop::BitWait>();  // BBC dp.3,rel
        case 0x74: return aluA<Alu::Cmp, DpX>();                   // CMP A,dp+X
        case 0x75: return aluA<Alu::Cmp, AbsX>();                  // CMP A,!abs+X
        case 0x76: return aluA<Alu::Cmp, AbsY>();                  // CMP A,!abs+Y
        case 0x77: return aluA<Alu::Cmp, DpIndY>();                // CMP A,[dp]+Y
        case 0x78: return aluMemory<Alu::Cmp, Imm, Dp>();          // CMP dp,#imm
        case 0x79: return aluIndirectXY<Alu::Cmp>();               // CMP (X),(Y)
        case 0x7A: return addWord<false>();                        // ADDW YA,dp
        case 0x7B: return modify<Shift::Ror, DpX>();               // ROR dp+X
        case 0x7C: return modifyRegister<Shift::Ror, A>();         // ROR A
        case 0x7D: return transfer<A, X>();                        // MOV A,X
        case 0x7E: return compareRegister<Y, Dp>();                // CMP Y,dp
        case 0x7F: return returnFromInterrupt();                   // RETI
        case 0x80: return setFlag<C, true>();                      // SETC
        case 0x81: return tableCall<8>();                          // TCALL 8
        case 0x82: return setBit<4, true>();                       // SET1 dp.4
        case 0x83: return branchIfBit<4, true, Loop::BitWait>();   // BBS dp.4,rel
        case 0x84: return aluA<Alu::Adc, Dp>();                    // ADC A,dp
        case 0x85: return aluA<Alu::Adc, Abs>();                   // ADC A,!abs
        case 0x86: return aluA<Alu::Adc, IndX>();                  // ADC A,(X)
        case 0x87: return aluA<Alu::Adc, DpXInd>();                // ADC A,[dp+X]
        case 0x88: return aluA<Alu::Adc, Imm>();                   // ADC A,#imm
        case 0x89: return aluMemory<Alu::Adc, Dp, Dp>();           // ADC dp,dp
        case 0x8A: return eorCarry();                              // EOR1 C,mem.bit
        case 0x8B: return modify<Shift::Dec, Dp>();                // DEC dp
        case 0x8C: return modify<Shift::Dec, Abs>();               // DEC !abs
        case 0x8D: return load<Y, Imm>();                          // MOV Y,#imm
        case 0x8E: return popRegister<Psw>();                      // POP PSW
        case 0x8F: return storeImmediate();                        // MOV dp,#imm
        case 0x90: return branchIf<C, false>();                    // BCC rel
        case 0x91: return tableCall<9>();                          // TCALL 9
        case 0x92: return setBit<4, false>();                      // CLR1 dp.4
        case 0x93: return branchIfBit<4, false, Loop::BitWait>();  // BBC dp.4,rel
        case 0x94: return aluA<Alu::Adc, DpX>();                   // ADC A,dp+X
        case 0x95: return aluA<Alu::Adc, AbsX>();                  // ADC A,!abs+X
        case 0x96: return aluA<Alu::Adc, AbsY>();                  // ADC A,!abs+Y
        case 0x97: return aluA<Alu::Adc, DpIndY>();                // ADC A,[dp]+Y
        case 0x98: return aluMemory<Alu::Adc, Imm, Dp>();          // ADC dp,#imm
        case 0x99: return aluIndirectXY<Alu::Adc>();               // ADC (X),(Y)
        case 0x9A: return addWord<true>();                         // SUBW YA,dp
        case 0x9B: return modify<Shift::Dec, DpX>();               // DEC dp+X
        case 0x9C: return modifyRegister<Shift::Dec, A>();         // DEC A
        case 0x9D: return transfer<X, Sp>();                       // MOV X,SP
        case 0x9E: return divide();                                // DIV YA,X
        case 0x9F: return exchangeNibbles();                       // XCN A
        case 0xA0: return setFlag<I, true>();                      // EI
        case 0xA1: return tableCall<10>();                         // TCALL 10
        case 0xA2: return setBit<5, true>();                       // SET1 dp.5
        case 0xA3: return branchIfBit<5, true, Loop::BitWait>();   // BBS dp.5,rel
        case 0xA4: return aluA<Alu::Sbc, Dp>();                    // SBC A,dp
        case 0xA5: return aluA<Alu::Sbc, Abs>();                   // SBC A,!abs
        case 0xA6: return aluA<Alu::Sbc, IndX>();                  // SBC A,(X)
        case 0xA7: return aluA<Alu::Sbc, DpXInd>();                // SBC A,[dp+X]
        case 0xA8: return aluA<Alu::Sbc, Imm>();                   // SBC A,#imm
        case 0xA9: return aluMemory<Alu::Sbc, Dp, Dp>();           // SBC dp,dp
        case 0xAA: return loadCarry();                             // MOV1 C,mem.bit
        case 0xAB: return modify<Shift::Inc, Dp>();                // INC dp
        case 0xAC: return modify<Shift::Inc, Abs>();               // INC !abs
        case 0xAD: return compareRegister<Y, Imm>();               // CMP Y,#imm
        case 0xAE: return popRegister<A>();                        // POP A
        case 0xAF: return storeIncrement();                        // MOV (X)+,A
        case 0xB0: return branchIf<C, true>();                     // BCS rel
        case 0xB1: return tableCall<11>();                         // TCALL 11
        case 0xB2: return setBit<5, false>();                      // CLR1 dp.5
        case 0xB3: return branchIfBit<5, false, Loop::BitWait>();  // BBC dp.5,rel
        case 0xB4: return aluA<Alu::Sbc, DpX>();                   // SBC A,dp+X
        case 0xB5: return aluA<Alu::Sbc, AbsX>();                  // SBC A,!abs+X
        case 0xB6: return aluA<Alu::Sbc, AbsY>();                  // SBC A,!abs+Y
        case 0xB7: return aluA<Alu::Sbc, DpIndY>();                // SBC A,[dp]+Y
        case 0xB8: return aluMemory<Alu::Sbc, Imm, Dp>();          // SBC dp,#imm
        case 0xB9: return aluIndirectXY<Alu::Sbc>();               // SBC (X),(Y)
        case 0xBA: return loadWord();                              // MOVW YA,dp
        case 0xBB: return modify<Shift::Inc, DpX>();               // INC dp+X
        case 0xBC: return modifyRegister<Shift::Inc, A>();         // INC A
        case 0xBD: return moveToSp();                              // MOV SP,X
        case 0xBE: return decimalAdjustSubtract();                 // DAS A
        case 0xBF: return loadIncrement();                         // MOV A,(X)+
        case 0xC0: return setFlag<I, false>();                     // DI
        case 0xC1: return tableCall<12>();                         // TCALL 12
        case 0xC2: return setBit<6, true>();                       // SET1 dp.6
        case 0xC3: return branchIfBit<6, true, Loop::BitWait>();   // BBS dp.6,rel
        case 0xC4: return store<A, Dp>();                          // MOV dp,A
        case 0xC5: return store<A, Abs>();                         // MOV !abs,A
        case 0xC6: return store<A, IndX>();                        // MOV (X),A
        case 0xC7: return store<A, DpXInd>();                      // MOV [dp+X],A
        case 0xC8: return compareRegister<X, Imm>();               // CMP X,#imm
        case 0xC9: return store<X, Abs>();                         // MOV !abs,X
        case 0xCA: return storeCarry();                            // MOV1 mem.bit,C
        case 0xCB: return store<Y, Dp>();                          // MOV dp,Y
        case 0xCC: return store<Y, Abs>();                         // MOV !abs,Y
        case 0xCD: return load<X, Imm>();                          // MOV X,#imm
        case 0xCE: return popRegister<X>();                        // POP X
        case 0xCF: return multiply();                              // MUL YA
        case 0xD0: return branchIf<Z, false>();                    // BNE rel
        case 0xD1: return tableCall<13>();                         // TCALL 13
        case 0xD2: return setBit<6, false>();                      // CLR1 dp.6
        case 0xD3: return branchIfBit<6, false, Loop::BitWait>();  // BBC dp.6,rel
        case 0xD4: return store<A, DpX>();                         // MOV dp+X,A
        case 0xD5: return store<A, AbsX>();                        // MOV !abs+X,A
        case 0xD6: return store<A, AbsY>();                        // MOV !abs+Y,A
        case 0xD7: return storeIndirectIndexed();                  // MOV [dp]+Y,A
        case 0xD8: return store<X, Dp>();                          // MOV dp,X
        case 0xD9: return store<X, DpY>();                         // MOV dp+Y,X
        case 0xDA: return storeWord();                             // MOVW dp,YA
        case 0xDB: return store<Y, DpX>();                         // MOV dp+X,Y
        case 0xDC: return modifyRegister<Shift::Dec, Y>();         // DEC Y
        case 0xDD: return transfer<A, Y>();                        // MOV A,Y
        case 0xDE: return compareBranch<DpX>();                    // CBNE dp+X,rel
        case 0xDF: return decimalAdjustAdd();                      // DAA A
        case 0xE0: return setFlag<V, false>();                     // CLRV
        case 0xE1: return tableCall<14>();                         // TCALL 14
        case 0xE2: return setBit<7, true>();                       // SET1 dp.7
        case 0xE3: return branchIfBit<7, true, Loop::BitWait>();   // BBS dp.7,rel
        case 0xE4: return load<A, Dp>();                           // MOV A,dp
        case 0xE5: return load<A, Abs>();                          // MOV A,!abs
        case 0xE6: return load<A, IndX>();                         // MOV A,(X)
        case 0xE7: return load<A, DpXInd>();                       // MOV A,[dp+X]
        case 0xE8: return load<A, Imm>();                          // MOV A,#imm
        case 0xE9: return load<X, Abs>();                          // MOV X,!abs
        case 0xEA: return invertBit();                             // NOT1 mem.bit
        case 0xEB: return load<Y, Dp>();                           // MOV Y,dp
        case 0xEC: return load<Y, Abs>();                          // MOV Y,!abs
        case 0xED: return complementCarry();                       // NOTC
        case 0xEE: return popRegister<Y>();                        // POP Y
        case 0xEF: return halt();                                  // SLEEP
        case 0xF0: return branchIf<Z, true, Loop::TimerWait>();    // BEQ rel
        case 0xF1: return tableCall<15>();                         // TCALL 15
        case 0xF2: return setBit<7, false>();                      // CLR1 dp.7
        case 0xF3: return branchIfBit<7, false, Loop::BitWait>();  // BBC dp.7,rel
        case 0xF4: return load<A, DpX>();                          // MOV A,dp+X
        case 0xF5: return load<A, AbsX>();                         // MOV A,!abs+X
        case 0xF6: return load<A, AbsY>();                         // MOV A,!abs+Y
        case 0xF7: return load<A, DpIndY>();                       // MOV A,[dp]+Y
        case 0xF8: return load<X, Dp>();                           // MOV X,dp
        case 0xF9: return load<X, DpY>();                          // MOV X,dp+Y
        case 0xFA: return moveDirect();                            // MOV dp,dp
        case 0xFB: return load<Y, DpX>();                          // MOV Y,dp+X
        case 0xFC: return modifyRegister<Shift::Inc, Y>();         // INC Y
        case 0xFD: return transfer<Y, A>();                        // MOV Y,A
        case 0xFE: return decrementBranchY();                      // DBNZ Y,rel
        case 0xFF: return halt();                                  // STOP
    }
}
// clang-format on

// Loops that only wait, tried where the table names them. Each kind first checks the loop's
// shape with what the instruction just did, so that an instruction outside such a loop pays
// for one comparison.
template <Smp::Loop loop>
void Smp::Run::tryLoopSkip(std::uint16_t branchAt) {
    if constexpr (loop == Loop::TimerWait) {
        // A taken branch back over a two- or three-byte load.
        const auto back = static_cast<std::uint16_t>(branchAt - pc_);
        if ((back == 2 || back == 3) && skipsWaitLoops_) {
            handBack();
            smp_.skipTimerWait(pc_, branchAt);
            takeBack();
        }
    } else if constexpr (loop == Loop::Nops) {
        if (skipsWaitLoops_) {
            handBack();
            smp_.skipNops();
            takeBack();
        }
    } else if constexpr (loop == Loop::BitWait) {
        if (pc_ == branchAt && skipsWaitLoops_) {
            handBack();
            smp_.skipBitWait(branchAt);
            takeBack();
        }
    } else if constexpr (loop == Loop::Round) {
        if (pc_ <= branchAt && skipsWaitLoops_) {
            handBack();
            smp_.roundEnds(pc_);
            takeBack();
        }
    } else if constexpr (loop == Loop::SpinOrRound) {
        if (pc_ < branchAt && skipsWaitLoops_) {
            handBack();
            smp_.roundEnds(pc_);
            takeBack();
        } else if (pc_ == branchAt && skipsWaitLoops_) {
            handBack();
            smp_.skipSpin(branchAt);
            takeBack();
        }
    }
}

// Operand forms: the address, with the fetches and internal cycles that find it, and the
// operand itself (the byte at that address, or the immediate byte).
template <Smp::Run::Mode mode>
std::uint16_t Smp::Run::address() {
    if constexpr (mode == Mode::Dp) {
        return directAddress();
    } else if constexpr (mode == Mode::DpX) {
        return directIndexed(x_);
    } else if constexpr (mode == Mode::DpY) {
        return directIndexed(y_);
    } else if constexpr (mode == Mode::Abs) {
        return fetchWord();
    } else if constexpr (mode == Mode::AbsX) {
        return absoluteIndexed(x_);
    } else if constexpr (mode == Mode::AbsY) {
        return absoluteIndexed(y_);
    } else if constexpr (mode == Mode::IndX) {
        idle();
        return direct(x_);
    } else if constexpr (mode == Mode::DpXInd) {
        return indexedIndirect();
    } else {
        static_assert(mode == Mode::DpIndY, "an immediate operand has no address");
        return indirectIndexed();
    }
}

template <Smp::Run::Mode mode>
std::uint8_t Smp::Run::operand() {
    if constexpr (mode == Mode::Imm) {
        return fetch();
    } else {
        return read(address<mode>());
    }
}

template <Smp::Run::Reg reg>
std::uint8_t Smp::Run::get() const {
    if constexpr (reg == Reg::A) {
        return a_;
    } else if constexpr (reg == Reg::X) {
        return x_;
    } else if constexpr (reg == Reg::Y) {
        return y_;
    } else if constexpr (reg == Reg::Sp) {
        return sp_;
    } else {
        return packPsw();
    }
}

template <Smp::Run::Reg reg>
void Smp::Run::set(std::uint8_t value) {
    if constexpr (reg == Reg::A) {
        a_ = value;
    } else if constexpr (reg == Reg::X) {
        x_ = value;
    } else if constexpr (reg == Reg::Y) {
        y_ = value;
    } else if constexpr (reg == Reg::Sp) {
        sp_ = value;
    } else {
        unpackPsw(value);
    }
}

template <Smp::Run::Flag flag>
bool Smp::Run::test() const {
    if constexpr (flag == Flag::N) {
        return n_;
    } else if constexpr (flag == Flag::V) {
        return v_;
    } else if constexpr (flag == Flag::Z) {
        return z_;
    } else {
        static_assert(flag == Flag::C, "no branch tests this flag");
        return c_;
    }
}

// The arithmetic.

template <Smp::Run::Alu op>
std::uint8_t Smp::Run::alu(std::uint8_t left, std::uint8_t right) {
    std::uint8_t result = left;
    if constexpr (op == Alu::Or) {
        result = static_cast<std::uint8_t>(left | right);
    } else if constexpr (op == Alu::And) {
        result = static_cast<std::uint8_t>(left & right);
    } else if constexpr (op == Alu::Eor) {
        result = static_cast<std::uint8_t>(left ^ right);
    } else if constexpr (op == Alu::Cmp) {
        compare(left, right);
        return left;
    } else if constexpr (op == Alu::Adc) {
        return add(left, right);
    } else {
        return add(left, static_cast<std::uint8_t>(~right));
    }
    setNz(result);
    return result;
}

template <Smp::Run::Shift op>
std::uint8_t Smp::Run::shift(std::uint8_t value) {
    unsigned result = value;
    if constexpr (op == Shift::Asl) {
        c_ = (value & 0x80) != 0;
        result = value << 1;
    } else if constexpr (op == Shift::Rol) {
        result = value << 1 | (c_ ? 1 : 0);
        c_ = (value & 0x80) != 0;
    } else if constexpr (op == Shift::Lsr) {
        c_ = (value & 0x01) != 0;
        result = value >> 1;
    } else if constexpr (op == Shift::Ror) {
        result = value >> 1 | (c_ ? 0x80 : 0);
        c_ = (value & 0x01) != 0;
    } else if constexpr (op == Shift::Dec) {
        result = value - 1u;
    } else {
        result = value + 1u;
    }
    const auto byte = static_cast<std::uint8_t>(result);
    setNz(byte);
    return byte;
}

std::uint8_t Smp::Run::add(std::uint8_t left, std::uint8_t right) {
    const unsigned sum = left + right + (c_ ? 1u : 0u);
    c_ = sum > 0xFF;
    h_ = ((left ^ right ^ sum) & 0x10) != 0;
    v_ = (~(left ^ right) & (left ^ sum) & 0x80) != 0;
    const auto result = static_cast<std::uint8_t>(sum);
    setNz(result);
    return result;
}

void Smp::Run::compare(std::uint8_t left, std::uint8_t right) {
    c_ = left >= right;
    setNz(static_cast<std::uint8_t>(left - right));
}

void Smp::Run::branch(bool taken) {
    const auto offset = static_cast<std::int8_t>(fetch());
    if (taken) {
        idle(2);
        pc_ = static_cast<std::uint16_t>(pc_ + offset);
    }
}

// The return address pushed is that of the next instruction.
void Smp::Run::call(std::uint16_t target) {
    pushWord(pc_);
    pc_ = target;
}

// The mem.bit operand: a 13-bit address and the bit number in the top three bits.
Smp::Run::BitOperand Smp::Run::bitOperand() {
    const std::uint16_t operand = fetchWord();
    return {static_cast<std::uint16_t>(operand & 0x1FFF),
            static_cast<std::uint8_t>(1 << (operand >> 13))};
}

// YA / X as the hardware's divider does it: nine steps of a shift-and-subtract over 17 bits.
// A quotient below 512 comes out in V:A with the remainder in Y; a larger one leaves the
// divider's own leftovers, which songs never rely on but which this reproduces.
void Smp::Run::divide() {
    idle(11);
    h_ = (x_ & 0x0F) <= (y_ & 0x0F);
    const std::uint32_t divisor = static_cast<std::uint32_t>(x_) << 9;
    std::uint32_t work = static_cast<std::uint32_t>(y_) << 8 | a_;
    for (int step = 0; step < 9; ++step) {
        work <<= 1;
        if ((work & 0x20000) != 0) {
            work ^= 0x20001;
        }
        if (work >= divisor) {
            work ^= 1;
        }
        if ((work & 1) != 0) {
            work = (work - divisor) & 0x1FFFF;
        }
    }
    a_ = static_cast<std::uint8_t>(work);
    v_ = (work & 0x100) != 0;
    y_ = static_cast<std::uint8_t>(work >> 9);
    setNz(a_);
}

void Smp::Run::decimalAdjustAdd() {
    idle(2);
    if (c_ || a_ > 0x99) {
        a_ = static_cast<std::uint8_t>(a_ + 0x60);
        c_ = true;
    }
    if (h_ || (a_ & 0x0F) > 9) {
        a_ = static_cast<std::uint8_t>(a_ + 0x06);
    }
    setNz(a_);
}

void Smp::Run::decimalAdjustSubtract() {
    idle(2);
    if (!c_ || a_ > 0x99) {
        a_ = static_cast<std::uint8_t>(a_ - 0x60);
        c_ = false;
    }
    if (!h_ || (a_ & 0x0F) > 9) {
        a_ = static_cast<std::uint8_t>(a_ - 0x06);
    }
    setNz(a_);
}

// The instructions.

// OR, AND, EOR, CMP, ADC and SBC into A.
template <Smp::Run::Alu op, Smp::Run::Mode source>
void Smp::Run::aluA() {
    a_ = alu<op>(a_, operand<source>());
}

// The dp,dp, dp,#imm and (X),(Y) forms: read the target, combine, write it back (CMP only
// spends the write cycle).
template <Smp::Run::Alu op>
void Smp::Run::aluToMemory(std::uint16_t at, std::uint8_t right) {
    const std::uint8_t result = alu<op>(read(at), right);
    if constexpr (op == Alu::Cmp) {
        idle();
    } else {
        write(at, result);
    }
}

template <Smp::Run::Alu op, Smp::Run::Mode source, Smp::Run::Mode target>
void Smp::Run::aluMemory() {
    const std::uint8_t right = operand<source>();
    aluToMemory<op>(address<target>(), right);
}

// (X),(Y): one internal cycle, then the byte at (Y) into the byte at (X).
template <Smp::Run::Alu op>
void Smp::Run::aluIndirectXY() {
    idle();
    const std::uint8_t right = read(direct(y_));
    aluToMemory<op>(direct(x_), right);
}

template <Smp::Run::Reg reg, Smp::Run::Mode source>
void Smp::Run::compareRegister() {
    compare(get<reg>(), operand<source>());
}

template <Smp::Run::Shift op, Smp::Run::Mode target>
void Smp::Run::modify() {
    const std::uint16_t at = address<target>();
    write(at, shift<op>(read(at)));
}

template <Smp::Run::Shift op, Smp::Run::Reg reg>
void Smp::Run::modifyRegister() {
    idle();
    set<reg>(shift<op>(get<reg>()));
}

template <Smp::Run::Reg reg, Smp::Run::Mode source>
void Smp::Run::load() {
    const std::uint8_t value = operand<source>();
    set<reg>(value);
    setNz(value);
}

template <Smp::Run::Reg reg, Smp::Run::Mode target>
void Smp::Run::store() {
    const std::uint16_t at = address<target>();
    readThenWrite(at, get<reg>());
}

template <Smp::Run::Reg to, Smp::Run::Reg from>
void Smp::Run::transfer() {
    idle();
    set<to>(get<from>());
    setNz(get<from>());
}

template <Smp::Run::Reg reg>
void Smp::Run::pushRegister() {
    idle();
    push(get<reg>());
    idle();
}

template <Smp::Run::Reg reg>
void Smp::Run::popRegister() {
    idle(2);
    set<reg>(pop());
}

// CLRP/SETP, CLRC/SETC, EI/DI (two internal cycles) and CLRV, which clears H too.
template <Smp::Run::Flag flag, bool value>
void Smp::Run::setFlag() {
    if constexpr (flag == Flag::P) {
        idle();
        directPage_ = value ? 0x100 : 0x000;
    } else if constexpr (flag == Flag::C) {
        idle();
        c_ = value;
    } else if constexpr (flag == Flag::I) {
        idle(2);
        i_ = value;
    } else {
        static_assert(flag == Flag::V && !value, "only CLRV sets V");
        idle();
        v_ = false;
        h_ = false;
    }
}

template <Smp::Run::Flag flag, bool value, Smp::Loop loop>
void Smp::Run::branchIf() {
    const auto at = static_cast<std::uint16_t>(pc_ - 1);
    branch(test<flag>() == value);
    tryLoopSkip<loop>(at);
}

template <Smp::Loop loop>
void Smp::Run::branchAlways() {
    const auto at = static_cast<std::uint16_t>(pc_ - 1);
    branch(true);
    tryLoopSkip<loop>(at);
}

// BBS and BBC.
template <int bit, bool value, Smp::Loop loop>
void Smp::Run::branchIfBit() {
    const auto at = static_cast<std::uint16_t>(pc_ - 1);
    const std::uint8_t byte = read(directAddress());
    idle();
    branch((byte >> bit & 1) == (value ? 1 : 0));
    tryLoopSkip<loop>(at);
}

// CBNE: a branch when A differs from the operand.
template <Smp::Run::Mode source>
void Smp::Run::compareBranch() {
    const std::uint8_t value = operand<source>();
    idle();
    branch(a_ != value);
}

// SET1 and CLR1.
template <int bit, bool value>
void Smp::Run::setBit() {
    const std::uint16_t at = directAddress();
    const std::uint8_t byte = read(at);
    write(at, static_cast<std::uint8_t>(value ? byte | 1 << bit : byte & ~(1 << bit)));
}

// TSET1 and TCLR1: N and Z as for CMP A with the old value.
template <bool value>
void Smp::Run::testSetBits() {
    const std::uint16_t at = fetchWord();
    const std::uint8_t byte = read(at);
    setNz(static_cast<std::uint8_t>(a_ - byte));
    readThenWrite(at, static_cast<std::uint8_t>(value ? byte | a_ : byte & ~a_));
}

template <bool inverted>
void Smp::Run::orCarry() {
    const bool set = readBit(bitOperand());
    idle();
    c_ = c_ || set != inverted;
}

template <bool inverted>
void Smp::Run::andCarry() {
    const bool set = readBit(bitOperand());
    c_ = c_ && set != inverted;
}

// DECW and INCW: the carry from the low byte reaches the high one.
template <int step>
void Smp::Run::stepWord() {
    const std::uint8_t offset = fetch();
    const unsigned low = read(direct(offset)) + step;
    write(direct(offset), static_cast<std::uint8_t>(low));
    const unsigned high = read(direct(offset + 1u)) + ((low >> 8) != 0 ? step : 0);
    write(direct(offset + 1u), static_cast<std::uint8_t>(high));
    setNz16(static_cast<std::uint16_t>((high & 0xFF) << 8 | (low & 0xFF)));
}

// ADDW and SUBW, with H from bit 11 and V from bit 15.
template <bool subtract>
void Smp::Run::addWord() {
    const std::uint8_t offset = fetch();
    const std::uint8_t low = read(direct(offset));
    idle();
    const unsigned word = low | read(direct(offset + 1u)) << 8;
    const unsigned ya = static_cast<unsigned>(y_ << 8 | a_);
    unsigned result = 0;
    if constexpr (!subtract) {
        result = ya + word;
        c_ = result > 0xFFFF;
        h_ = ((ya ^ word ^ result) & 0x1000) != 0;
        v_ = (~(ya ^ word) & (ya ^ result) & 0x8000) != 0;
    } else {
        result = ya - word;
        c_ = ya >= word;
        h_ = ((ya ^ word ^ result) & 0x1000) == 0;
        v_ = ((ya ^ word) & (ya ^ result) & 0x8000) != 0;
    }
    a_ = static_cast<std::uint8_t>(result);
    y_ = static_cast<std::uint8_t>(result >> 8);
    setNz16(static_cast<std::uint16_t>(result));
}

// TCALL n: a call through the vector at $FFDE - 2n.
template <int n>
void Smp::Run::tableCall() {
    idle(2);
    pushWord(pc_);
    idle();
    pc_ = readWord(static_cast<std::uint16_t>(0xFFDE - 2 * n));
}

void Smp::Run::nop() {
    idle();
    tryLoopSkip<Loop::Nops>(pc_);
}

void Smp::Run::complementCarry() {
    idle(2);
    c_ = !c_;
}

void Smp::Run::decrementBranchDirect() {
    const std::uint16_t at = directAddress();
    const auto value = static_cast<std::uint8_t>(read(at) - 1);
    write(at, value);
    branch(value != 0);
}

void Smp::Run::decrementBranchY() {
    idle(2);
    --y_;
    branch(y_ != 0);
}

template <Smp::Loop loop>
void Smp::Run::jump() {
    const auto at = static_cast<std::uint16_t>(pc_ - 1);
    pc_ = fetchWord();
    tryLoopSkip<loop>(at);
}

void Smp::Run::jumpIndexed() {
    const std::uint16_t pointer = absoluteIndexed(x_);
    pc_ = readWord(pointer);
}

void Smp::Run::callAbsolute() {
    const std::uint16_t target = fetchWord();
    idle();
    call(target);
    idle(2);
}

// PCALL: a call into the last page.
void Smp::Run::callUpperPage() {
    const std::uint8_t low = fetch();
    idle();
    call(static_cast<std::uint16_t>(0xFF00 | low));
    idle();
}

// BRK: pushes PC and PSW, then goes through the vector at $FFDE.
void Smp::Run::softwareBreak() {
    idle();
    pushWord(pc_);
    push(packPsw());
    idle();
    pc_ = readWord(0xFFDE);
    b_ = true;
    i_ = false;
}

void Smp::Run::returnFromCall() {
    idle(2);
    pc_ = popWord();
}

void Smp::Run::returnFromInterrupt() {
    idle(2);
    unpackPsw(pop());
    pc_ = popWord();
}

void Smp::Run::eorCarry() {
    const bool set = readBit(bitOperand());
    idle();
    c_ = c_ != set;
}

void Smp::Run::loadCarry() { c_ = readBit(bitOperand()); }

void Smp::Run::storeCarry() {
    const BitOperand bit = bitOperand();
    const std::uint8_t value = read(bit.address);
    idle();
    write(bit.address, static_cast<std::uint8_t>(c_ ? value | bit.mask : value & ~bit.mask));
}

void Smp::Run::invertBit() {
    const BitOperand bit = bitOperand();
    write(bit.address, static_cast<std::uint8_t>(read(bit.address) ^ bit.mask));
}

void Smp::Run::loadWord() {
    const std::uint8_t offset = fetch();
    a_ = read(direct(offset));
    idle();
    y_ = read(direct(offset + 1u));
    setNz16(static_cast<std::uint16_t>(y_ << 8 | a_));
}

void Smp::Run::storeWord() {
    const std::uint8_t offset = fetch();
    readThenWrite(direct(offset), a_);
    write(direct(offset + 1u), y_);
}

void Smp::Run::compareWord() {
    const unsigned word = readDirectWord(fetch());
    const unsigned ya = static_cast<unsigned>(y_ << 8 | a_);
    c_ = ya >= word;
    setNz16(static_cast<std::uint16_t>(ya - word));
}

void Smp::Run::multiply() {
    idle(8);
    const unsigned product = static_cast<unsigned>(y_ * a_);
    a_ = static_cast<std::uint8_t>(product);
    y_ = static_cast<std::uint8_t>(product >> 8);
    setNz(y_);
}

void Smp::Run::exchangeNibbles() {
    idle(4);
    a_ = static_cast<std::uint8_t>(a_ >> 4 | a_ << 4);
    setNz(a_);
}

void Smp::Run::loadIncrement() {
    idle();
    a_ = read(direct(x_));
    idle();
    ++x_;
    setNz(a_);
}

void Smp::Run::storeIncrement() {
    idle(2);
    write(direct(x_), a_);
    ++x_;
}

void Smp::Run::storeImmediate() {
    const std::uint8_t immediate = fetch();
    const std::uint16_t at = directAddress();
    readThenWrite(at, immediate);
}

void Smp::Run::moveDirect() {
    const std::uint8_t value = read(directAddress());
    write(directAddress(), value);
}

// MOV [dp]+Y,A: the internal cycle comes after the pointer here.
void Smp::Run::storeIndirectIndexed() {
    const std::uint8_t offset = fetch();
    const auto at = static_cast<std::uint16_t>(readDirectWord(offset) + y_);
    idle();
    readThenWrite(at, a_);
}

void Smp::Run::moveToSp() {
    idle();
    sp_ = x_;
}

// SLEEP and STOP: nothing can wake the CPU in this unit, so it sleeps until reset or a new
// state, while the counter goes on.
void Smp::Run::halt() {
    idle(2);
    smp_.halted_ = true;
    if (cycle_ < runEnd_) cycle_ = runEnd_;
}

}  // namespace corvalen::spcplay::apu
